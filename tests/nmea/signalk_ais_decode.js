// Decodes AIS sentences (!AIVDM, !AIVDO) with Signal K's parser, in order, so
// that messages of two sentences are put together as a receiver would.
// Input: a file with one sentence per line. Output, one line per value:
// line number (from 1) TAB context TAB path TAB value; objects are flattened
// as path.key. A sentence that completes nothing gives "n TAB !none"; one the
// parser refuses "n TAB !error TAB message".
'use strict';
const fs = require('fs');
const path = require('path');
const Parser = require(path.join(__dirname, '..', 'node_modules', '@signalk', 'nmea0183-signalk'));

const parser = new Parser();
const lines = fs.readFileSync(process.argv[2], 'utf8').split(/\r?\n/).filter((l) => l.length);
const out = [];
function flatten(n, context, key, value) {
  if (value !== null && typeof value === 'object' && !Array.isArray(value)) {
    for (const k of Object.keys(value)) flatten(n, context, key ? key + '.' + k : k, value[k]);
  } else if (!Array.isArray(value)) {
    out.push([n, context, key, String(value)].join('\t'));
  }
}
lines.forEach((sentence, i) => {
  const n = i + 1;
  try {
    const delta = parser.parse(sentence);
    if (!delta || !delta.updates) {
      out.push(n + '\t!none');
      return;
    }
    for (const update of delta.updates)
      for (const v of update.values || []) flatten(n, delta.context || '', v.path, v.value);
  } catch (e) {
    out.push(n + '\t!error\t' + String(e && e.message ? e.message : e).replace(/\s+/g, ' '));
  }
});
process.stdout.write(out.join('\n') + '\n');
