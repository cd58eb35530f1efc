// Decodes NMEA 0183 sentences with Signal K's parser, an implementation
// independent of ours. Input: a file with one sentence per line. Output, one
// line per decoded value: formatter TAB path TAB value (numbers and texts;
// objects are flattened as path.key). A sentence the parser refuses gives
// "formatter TAB !error TAB message"; one it does not know "formatter TAB !unknown".
'use strict';
const fs = require('fs');
const path = require('path');
const Parser = require(path.join(__dirname, '..', 'node_modules', '@signalk', 'nmea0183-signalk'));

const parser = new Parser();
const lines = fs.readFileSync(process.argv[2], 'utf8').split(/\r?\n/).filter((l) => l.length);
const out = [];
function flatten(formatter, key, value) {
  if (value !== null && typeof value === 'object' && !Array.isArray(value)) {
    for (const k of Object.keys(value)) flatten(formatter, key + '.' + k, value[k]);
  } else if (!Array.isArray(value)) {
    out.push([formatter, key, String(value)].join('\t'));
  }
}
for (const sentence of lines) {
  const formatter = sentence.slice(3, 6);
  try {
    const delta = parser.parse(sentence);
    if (delta === null || delta === undefined || !delta.updates) {
      out.push(formatter + '\t!unknown');
      continue;
    }
    out.push(formatter + '\t!decoded');
    for (const update of delta.updates) for (const v of update.values || []) flatten(formatter, v.path, v.value);
  } catch (e) {
    out.push(formatter + '\t!error\t' + String(e && e.message ? e.message : e).replace(/\s+/g, ' '));
  }
}
process.stdout.write(out.join('\n') + '\n');
