// Reads two Signal K servers over HTTP on the loopback, one fed with our NMEA
// 2000 stream (YDRAW), the other with our NMEA 0183 stream, both from one
// run of the simulator, and checks that they describe the same boat.
//
//   node signalk_server_check.js up N2K_PORT NMEA_PORT
//       waits until both servers answer
//   node signalk_server_check.js compare N2K_PORT NMEA_PORT START TARGETS_AT FIX_LOST FIX_BACK MMSI…
//       START: the run's first simulated instant (ISO); the others are
//       simulated seconds from it: when the AIS targets appear, when the GNSS
//       receiver loses its fix and when it finds it again.
//
// Signal K gives SI units: radians, metres, m/s. Positions are compared in
// metres. Each row of the table is read from both servers at once, again and
// again: the two streams carry the same simulated instant at moments that
// differ by the 0183 cycle (a few seconds) against the 10 Hz of the PGNs, so
// a row passes when one pair of reads agrees within its tolerance (the
// sentences' resolution and a little motion); a fault of scale, sign, unit or
// offset never agrees.
'use strict';

const [mode, n2kPort, nmeaPort, ...rest] = process.argv.slice(2);
const servers = [
  { name: 'NMEA 2000', port: n2kPort },
  { name: 'NMEA 0183', port: nmeaPort },
];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const fail = (message) => {
  console.error(message);
  process.exit(1);
};

async function get(port, path) {
  const res = await fetch(`http://127.0.0.1:${port}/signalk/v1/api/${path}`, { signal: AbortSignal.timeout(5000) });
  if (!res.ok) throw new Error(`HTTP ${res.status} for ${path}`);
  return res.json();
}
const getBoth = (path) => Promise.all(servers.map((s) => get(s.port, path)));

// Polls `probe` (an async function giving a truthy value when done) every
// 100 ms until `seconds` have passed.
async function until(seconds, probe) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    try {
      const v = await probe();
      if (v) return v;
    } catch (e) {
      // a server still starting, or between two reads
    }
    if (Date.now() > deadline) return undefined;
    await sleep(100);
  }
}

const leaf = (tree, path) => path.split('.').reduce((n, k) => (n === undefined || n === null ? undefined : n[k]), tree);
const valueAt = (tree, path) => {
  const n = leaf(tree, path);
  return n && typeof n === 'object' && 'value' in n ? n.value : undefined;
};

// Every leaf of a vessel that carries a value, as dotted paths.
function leafPaths(tree, prefix = '', out = new Set()) {
  if (!tree || typeof tree !== 'object') return out;
  if ('value' in tree && ('$source' in tree || 'timestamp' in tree)) {
    out.add(prefix);
    return out;
  }
  for (const [k, v] of Object.entries(tree)) leafPaths(v, prefix ? `${prefix}.${k}` : k, out);
  return out;
}

const angle = (a, b) => Math.abs(Math.atan2(Math.sin(a - b), Math.cos(a - b)));
const number = (a, b) => Math.abs(a - b);
function metres(a, b) {
  const rad = Math.PI / 180;
  const dLat = (b.latitude - a.latitude) * rad;
  const dLon = (b.longitude - a.longitude) * rad * Math.cos(((a.latitude + b.latitude) / 2) * rad);
  return 6371000 * Math.hypot(dLat, dLon);
}

// What both servers show of the boat, with the tolerance of each row. Where
// the two mappings put one quantity on different paths, the row names both.
const kTable = [
  { n2k: 'navigation.position', nmea: 'navigation.position', diff: metres, tol: 1.5 }, // RMC 0.00001', PGN 1e-7°
  { n2k: 'navigation.courseOverGroundTrue', nmea: 'navigation.courseOverGroundTrue', diff: angle, tol: 0.002 },
  { n2k: 'navigation.speedOverGround', nmea: 'navigation.speedOverGround', diff: number, tol: 0.02 },
  { n2k: 'navigation.headingTrue', nmea: 'navigation.headingTrue', diff: angle, tol: 0.001 },
  { n2k: 'navigation.speedThroughWater', nmea: 'navigation.speedThroughWater', diff: number, tol: 0.02 },
  { n2k: 'navigation.magneticVariation', nmea: 'navigation.magneticVariation', diff: angle, tol: 0.0002 },
  { n2k: 'environment.wind.angleApparent', nmea: 'environment.wind.angleApparent', diff: angle, tol: 0.002 },
  { n2k: 'environment.wind.speedApparent', nmea: 'environment.wind.speedApparent', diff: number, tol: 0.02 },
  { n2k: 'environment.wind.directionTrue', nmea: 'environment.wind.directionTrue', diff: angle, tol: 0.002 },
  // PGN 130306 says the true wind is referenced to the ground, which Signal K
  // calls speedOverGround; its 0183 parser files MWD's speed as speedTrue.
  { n2k: 'environment.wind.speedOverGround', nmea: 'environment.wind.speedTrue', diff: number, tol: 0.02 },
  { n2k: 'environment.depth.belowTransducer', nmea: 'environment.depth.belowTransducer', diff: number, tol: 0.02 },
  { n2k: 'environment.depth.belowSurface', nmea: 'environment.depth.belowSurface', diff: number, tol: 0.02 },
  { n2k: 'environment.water.temperature', nmea: 'environment.water.temperature', diff: number, tol: 0.02 },
  // The PGNs of the mark say "great circle" (PGN 129284, as BWC), and Signal K
  // files PGN 129283's XTE under the last calculation type it saw; its 0183
  // parser files XTE, RMB and APB under the rhumb line. One cross-track error
  // of one leg: XTE's 0.01 NM is the resolution. Read once the boat is far
  // enough off the leg for a wrong side to show.
  { n2k: 'navigation.courseGreatCircle.crossTrackError', nmea: 'navigation.courseRhumbline.crossTrackError',
    diff: number, tol: 10, atLeast: 30 },
  { n2k: 'navigation.courseGreatCircle.nextPoint.position', nmea: 'navigation.courseGreatCircle.nextPoint.position',
    diff: metres, tol: 1 }, // BWC
  { n2k: 'navigation.courseGreatCircle.nextPoint.position', nmea: 'navigation.courseRhumbline.nextPoint.position',
    diff: metres, tol: 0.1, nmeaSource: 'nmea0183' }, // RMB, not the course API's copy
  // RMB's range and bearing (0.01 NM, 0.01°) against the great circle's: on a
  // six-mile leg the two lines differ by centimetres and a hundredth of a degree.
  { n2k: 'navigation.courseGreatCircle.nextPoint.distance', nmea: 'navigation.courseRhumbline.nextPoint.distance',
    diff: number, tol: 10 },
  { n2k: 'navigation.courseGreatCircle.nextPoint.bearingTrue', nmea: 'navigation.courseRhumbline.nextPoint.bearingTrue',
    diff: angle, tol: 0.001 },
  { n2k: 'navigation.courseGreatCircle.nextPoint.velocityMadeGood',
    nmea: 'navigation.courseRhumbline.nextPoint.velocityMadeGood', diff: number, tol: 0.02 },
  // The parser files BWC's bearing to the mark (0.1°) as bearingTrackTrue.
  { n2k: 'navigation.courseGreatCircle.nextPoint.bearingTrue', nmea: 'navigation.courseGreatCircle.bearingTrackTrue',
    diff: angle, tol: 0.0015 },
  // The leg's bearing from where the mark was set: PGN 129284 and APB (0.01°).
  { n2k: 'navigation.courseGreatCircle.bearingTrackTrue',
    nmea: 'navigation.courseRhumbline.bearingOriginToDestinationTrue', diff: angle, tol: 0.001 },
];

// Paths that one server shows and the other cannot: what one stream carries
// and the other has no sentence or PGN for, or a mapping of one server only.
const kOnlyOne = {
  // NMEA 2000 only
  'environment.wind.speedOverGround': 'MWD speed filed as speedTrue (in the table)',
  'navigation.courseGreatCircle.crossTrackError': '0183 XTE filed under the rhumb line (in the table)',
  'navigation.courseGreatCircle.nextPoint.bearingTrue': 'BWC filed as bearingTrackTrue (in the table)',
  'navigation.courseGreatCircle.nextPoint.velocityMadeGood': '0183 VMG only in RMB, rhumb line (in the table)',
  'navigation.gnss.integrity': 'PGN 129029 field, no 0183 sentence for it',
  'navigation.gnss.positionDilution': 'PGN 129029 PDOP; the parser reads no GSA',
  'navigation.gnss.type': 'PGN 129029 field, GGA has none',
  'navigation.log': 'PGN 128275; the 0183 stream sends no VLW',
  'navigation.trip.log': 'PGN 128275; the 0183 stream sends no VLW',
  'navigation.rateOfTurn': 'PGN 127251; the 0183 stream sends no ROT',
  'navigation.speedThroughWaterReferenceType': 'PGN 128259 field, VHW has none',
  'steering.autopilot.target.headingTrue': 'PGN 127237; APB gives the magnetic heading to steer',
  // NMEA 0183 only
  'environment.depth.belowKeel': 'DBK; PGN 128267 gives the offset to the surface only',
  'environment.wind.directionMagnetic': 'MWD magnetic; PGN 130306 is true or apparent',
  'environment.wind.speedTrue': 'MWD speed (in the table)',
  'navigation.courseOverGroundMagnetic': 'VTG magnetic; PGN 129026 is sent true',
  'navigation.headingMagnetic': 'HDG/HDM; PGN 127250 is sent true',
  'navigation.magneticVariationAgeOfService': 'from RMC; Signal K maps no age from PGN 127258',
  'navigation.gnss.differentialAge': 'GGA field, none in PGN 129029 without reference stations',
  'navigation.gnss.differentialReference': 'GGA field, none in PGN 129029 without reference stations',
  'navigation.courseGreatCircle.bearingTrackMagnetic': 'BWC magnetic',
  'navigation.courseRhumbline.bearingTrackMagnetic': 'BWR magnetic',
  'navigation.courseRhumbline.bearingTrackTrue': 'BWR true',
  'navigation.courseRhumbline.crossTrackError': 'XTE, RMB, APB (in the table)',
  'navigation.courseRhumbline.nextPoint.ID': 'RMB, APB; PGN 129284 gives no name',
  'navigation.courseRhumbline.nextPoint.bearingTrue': 'RMB (in the table)',
  'navigation.courseRhumbline.nextPoint.distance': 'RMB (in the table)',
  'navigation.courseRhumbline.nextPoint.velocityMadeGood': 'RMB (in the table)',
  'navigation.courseRhumbline.bearingOriginToDestinationTrue': 'APB (in the table)',
  'navigation.courseRhumbline.bearingToDestinationTrue': 'APB',
  'notifications.arrivalCircleEntered': 'APB flags; Signal K maps none from PGN 129284',
  'notifications.perpendicularPassed': 'APB flags; Signal K maps none from PGN 129284',
  'steering.autopilot.target.headingMagnetic': 'APB heading to steer',
};

const simSeconds = (start, iso) => (Date.parse(iso) - Date.parse(start)) / 1000;

async function compare(start, targetsAt, fixLost, fixBack, mmsis) {
  // Both servers read our streams.
  const first = await until(40, async () => {
    const [a, b] = await getBoth('vessels/self');
    return valueAt(a, 'navigation.position') && valueAt(b, 'navigation.position') ? [a, b] : undefined;
  });
  if (!first) fail('navigation.position never showed on both servers: are the providers connected?');
  // The targets' names go out once when they appear (then every six minutes):
  // the servers must be listening by then.
  const seenAt = simSeconds(start, leaf(first[1], 'navigation.position').timestamp);
  if (!(seenAt < targetsAt)) {
    fail(`the servers were connected at ${seenAt} s of the run, after the AIS targets appeared (${targetsAt} s)`);
  }

  // The boat: pairs of reads until every row has agreed once, or the fix is
  // about to be lost.
  const best = kTable.map(() => Infinity);
  const seen = servers.map(() => new Set());
  let rounds = 0;
  const deadline = Date.now() + 60000;
  for (;;) {
    const pair = await getBoth('vessels/self');
    rounds++;
    pair.forEach((v, i) => leafPaths(v, '', seen[i]));
    kTable.forEach((row, i) => {
      const a = valueAt(pair[0], row.n2k);
      const b = valueAt(pair[1], row.nmea);
      if (row.nmeaSource && !String(leaf(pair[1], row.nmea)?.$source).startsWith(row.nmeaSource)) return;
      if (a === undefined || b === undefined || a === null || b === null) return;
      if (row.atLeast && Math.abs(b) < row.atLeast) return;
      best[i] = Math.min(best[i], row.diff(a, b));
    });
    const now = simSeconds(start, valueAt(pair[1], 'navigation.datetime'));
    if (kTable.every((row, i) => best[i] <= row.tol) && now > targetsAt + 10) break;
    if (now > fixLost - 5 || Date.now() > deadline) break;
    await sleep(50);
  }
  let bad = 0;
  kTable.forEach((row, i) => {
    const shown = row.n2k === row.nmea ? row.n2k : `${row.n2k} / ${row.nmea}`;
    if (best[i] <= row.tol) {
      console.log(`${shown}: closest ${best[i].toPrecision(3)} (at most ${row.tol})`);
      return;
    }
    bad++;
    console.error(`${shown}: ${best[i] === Infinity ? 'missing' : `closest ${best[i]} > ${row.tol}`} (${rounds} reads)`);
  });
  // What one server shows and the other does not must have its reason.
  for (const [i, j] of [[0, 1], [1, 0]]) {
    for (const p of seen[i]) {
      if (seen[j].has(p) || p in kOnlyOne) continue;
      bad++;
      console.error(`${p}: shown by the ${servers[i].name} server only, for no known reason`);
    }
  }

  // The AIS targets: the same MMSIs with the same names, at the same places.
  const ais = await until(30, async () => {
    const [a, b] = await getBoth('vessels');
    const ids = (all) => Object.values(all).filter((v) => v.mmsi && valueAt(v, 'navigation.position') && v.name);
    return mmsis.every((m) => ids(a).some((v) => v.mmsi === m) && ids(b).some((v) => v.mmsi === m)) ? [a, b] : undefined;
  });
  if (!ais) {
    bad++;
    console.error(`the AIS targets ${mmsis.join(' ')} never showed with names and positions on both servers`);
  } else {
    const byMmsi = (all) => Object.fromEntries(Object.values(all).filter((v) => v.mmsi).map((v) => [v.mmsi, v]));
    const [a, b] = ais.map(byMmsi);
    const list = (o) => Object.keys(o).sort().join(' ');
    if (list(a) !== list(b) || list(a) !== [...mmsis].sort().join(' ')) {
      bad++;
      console.error(`AIS vessels: ${list(a)} (NMEA 2000), ${list(b)} (NMEA 0183), expected ${mmsis.join(' ')}`);
    }
    for (const m of mmsis) {
      if (!a[m] || !b[m]) continue;
      if (a[m].name !== b[m].name) {
        bad++;
        console.error(`AIS ${m}: named "${a[m].name}" and "${b[m].name}"`);
      }
    }
    // A position report reaches both at once; a pair of reads may fall
    // between the two.
    const agreed = await until(15, async () => {
      const [x, y] = (await getBoth('vessels')).map(byMmsi);
      return mmsis.every((m) => metres(valueAt(x[m], 'navigation.position'), valueAt(y[m], 'navigation.position')) < 2);
    });
    if (!agreed) {
      bad++;
      const [x, y] = (await getBoth('vessels')).map(byMmsi);
      for (const m of mmsis) {
        console.error(`AIS ${m}: ${JSON.stringify(valueAt(x[m], 'navigation.position'))} and ` +
                      `${JSON.stringify(valueAt(y[m], 'navigation.position'))}`);
      }
    }
  }

  // The fix lost: no new position while the clock (ZDA, PGN 126992) runs on,
  // and new ones once the fix is back. NMEA 2000 keeps the last fix with the
  // time the server heard it; the 0183 parser files each void RMC as a null
  // position with the sentence's time. Each sentence cycle lasts up to 3 s,
  // and the clock read beside a position may be up to a second older than it:
  // two cycles at least are seen without a fix.
  const track = servers.map(() => ({ during: [], after: undefined, last: undefined }));
  const done = await until(60, async () => {
    const pair = await getBoth('vessels/self');
    pair.forEach((v, i) => {
      const now = simSeconds(start, valueAt(v, 'navigation.datetime'));
      const stamp = leaf(v, 'navigation.position')?.timestamp;
      const fix = valueAt(v, 'navigation.position') ? stamp : null;
      const t = track[i];
      if (now < fixLost && fix) t.last = fix;
      if (now > fixLost + 4 && now < fixBack - 2) t.during.push({ now, fix });
      if (now > fixBack + 4 && t.after === undefined && t.during.length && fix) t.after = { now, fix };
    });
    return track.every((t) => t.after);
  });
  track.forEach((t, i) => {
    const name = servers[i].name;
    const fixes = new Set(t.during.map((s) => s.fix));
    const span = t.during.length ? t.during[t.during.length - 1].now - t.during[0].now : 0;
    // NMEA 2000: one fix, heard at the end of the last cycle before the loss;
    // 0183: none.
    const held = [...fixes][0];
    const still = fixes.size === 1 && (i === 0 ? held && held >= t.last : held === null);
    if (!done || span < 6) {
      bad++;
      console.error(`${name}: the fix lost was seen for ${span} s of the run only`);
    } else if (!still) {
      bad++;
      console.error(`${name}: positions dated ${[...fixes].join(' ')} without a fix (the last fix: ${t.last})`);
    } else if (!(t.after.fix > (held || t.last)) || (i === 1 && !(simSeconds(start, t.after.fix) >= fixBack))) {
      bad++;
      console.error(`${name}: navigation.position dated ${t.after.fix} at ${t.after.now} s, the fix back`);
    }
  });
  if (bad) process.exit(1);
  console.log(`Signal K: ${kTable.length} paths and ${mmsis.length} AIS targets agree over ${rounds} reads; ` +
              'the position stops while the fix is lost and goes on after it, on both streams');
}

(async () => {
  if (mode === 'up') {
    const up = await until(60, async () => (await getBoth('')).length === servers.length);
    if (!up) fail('the Signal K servers did not answer on the loopback');
    return;
  }
  if (mode === 'compare') {
    const [start, targetsAt, fixLost, fixBack, ...mmsis] = rest;
    await compare(start, Number(targetsAt), Number(fixLost), Number(fixBack), mmsis);
    return;
  }
  fail(`unknown mode ${mode}`);
})().catch((e) => fail(String(e && e.stack ? e.stack : e)));
