#!/usr/bin/env node
// Writes the reference table that the lunar conversion is tested against.
//
// The reference is an astronomical calendar library, so its lunar months and solar terms
// follow the official calendars. Install it somewhere outside the tree and run:
//   npm install --prefix /tmp/lunargen lunar-javascript
//   NODE_PATH=/tmp/lunargen/node_modules node tools/gen/lunar/generate.js \
//       > tests/fixtures/calendar/lunar_reference.tsv
//
// Rows: every solar-term day and the first and last day of every lunar month between
// 31 January 1900 and 10 February 2051 (the range the app's lunar table covers).
'use strict';
const { Solar } = require('lunar-javascript');

const first = Solar.fromYmd(1900, 1, 31);
const last = Solar.fromYmd(2051, 2, 10);

const pad = (n) => String(n).padStart(2, '0');
const ymd = (s) => `${s.getYear()}${pad(s.getMonth())}${pad(s.getDay())}`;

const lines = [
  '# solar\tlunarYear\tlunarMonth\tleap\tlunarDay\tdayStem\tdayBranch\tyearStem\tyearBranch\tzodiac\tterm',
];
for (let s = first; ymd(s) <= ymd(last); s = s.next(1)) {
  const l = s.getLunar();
  const next = s.next(1).getLunar();
  const term = l.getJieQi();
  const monthEdge = l.getDay() === 1 || next.getDay() === 1;
  if (!monthEdge && term === '') continue;
  const month = l.getMonth();
  lines.push([
    ymd(s), l.getYear(), Math.abs(month), month < 0 ? 1 : 0, l.getDay(),
    l.getDayGan(), l.getDayZhi(), l.getYearGan(), l.getYearZhi(), l.getYearShengXiao(),
    term === '' ? '-' : term,
  ].join('\t'));
}
process.stdout.write(lines.join('\n') + '\n');
