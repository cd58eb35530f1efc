// The layout of some PGNs in canboat's public database, for the tests: a line
// "pgn<tab>!pgn<tab>type<tab>priority<tab>interval<tab>repeatStart<tab>repeatSize"
// then a line per field "pgn<tab>order<tab>id<tab>bits<tab>resolution<tab>signed<tab>type<tab>rangeMax".
// Usage: node pgn_fields.js PGN...
'use strict'
const path = require('path')
const db = require(path.join(__dirname, '..', 'node_modules', '@canboat', 'pgns', 'canboat.json'))
for (const arg of process.argv.slice(2)) {
  const pgn = Number(arg)
  const defs = db.PGNs.filter((d) => d.PGN === pgn)
  if (defs.length !== 1) {
    console.log(`${pgn}\t!missing\t${defs.length}`)
    continue
  }
  const d = defs[0]
  console.log([pgn, '!pgn', d.Type, d.Priority, d.TransmissionInterval ?? '', d.RepeatingFieldSet1StartField ?? '',
               d.RepeatingFieldSet1Size ?? ''].join('\t'))
  for (const f of d.Fields) {
    console.log([pgn, f.Order, f.Id, f.BitLength ?? '', f.Resolution ?? '', f.Signed ? 1 : 0, f.FieldType,
                 f.RangeMax ?? ''].join('\t'))
  }
}
