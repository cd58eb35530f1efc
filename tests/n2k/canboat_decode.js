// Our NMEA 2000 lines as canboat's own decoder reads them. For each PGN it
// completes (fast packets reassembled), in order, a line "N<tab>pgn<tab>src<tab>prio"
// then a line "N<tab>field<tab>value" per field by canboat's ids (list items as
// field[i]); "!error" lines for what it refuses or warns about.
// Usage: node canboat_decode.js FILE   (one gateway line a line)
'use strict'
const fs = require('fs')
const path = require('path')
const { FromPgn } = require(path.join(__dirname, '..', 'node_modules', '@canboat', 'canboatjs'))

const parser = new FromPgn({ useCamel: true, checkForInvalidFields: true })
parser.on('warning', (pgn, warning) => console.log(`!error\t${pgn && pgn.pgn}\t${warning}`))
parser.on('error', (pgn, error) => console.log(`!error\t${pgn && pgn.pgn}\t${error}`))

let count = 0
const lines = fs.readFileSync(process.argv[2], 'latin1').split(/\r?\n/).filter((l) => l.length)
for (const line of lines) {
  let decoded
  try {
    decoded = parser.parseString(line)
  } catch (e) {
    console.log(`!error\t-\t${e.message}: ${line}`)
    continue
  }
  if (!decoded) continue
  console.log(`${count}\t!pgn\t${decoded.pgn}\t${decoded.src}\t${decoded.dst}\t${decoded.prio}`)
  for (const [id, value] of Object.entries(decoded.fields)) {
    if (Array.isArray(value)) {
      value.forEach((item, i) => {
        for (const [k, v] of Object.entries(item)) console.log(`${count}\t${k}[${i}]\t${v}`)
      })
    } else {
      console.log(`${count}\t${id}\t${value}`)
    }
  }
  ++count
}
