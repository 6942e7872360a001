#!/usr/bin/env node
// Writes the built-in extension-to-media-type rows from the npm package mime-db (install it next to
// this script: `npm install --prefix tools/mime mime-db`):
// - core/serving/mime_builtin_table.inc, the table that the operating system's records override;
// - core/serving/mime_web_formats.inc, the formats of today's web apps that this table leaves out
//   (EXCLUDED below) and their kin, consulted only for an extension that neither the table nor
//   the operating system's records know.
//
// Row order, which is also the lookup precedence (the first row for an extension wins):
//   1. The fixed rows below, in this order. They are not taken from mime-db.
//   2. Rows from mime-db entries whose source is "iana", grouped by top-level type in the order
//      text, image, audio, video, application, then every other top-level type; within a group in
//      mime-db's own order (alphabetical by type), each entry's extensions in their listed order.
//   3. If the table is still short, the same walk over entries of any other source.
// An extension already present or in EXCLUDED is skipped; the walk stops as soon as the table
// holds TARGET_EXTENSIONS extensions. Each extension occurs once, so rows == extensions.
//
// Each web-format row takes mime-db's type of IANA source for its extension, or else the first type
// mime-db lists it under; an extension that mime-db does not know, or that the table has, is an
// error.
//
// Usage: node tools/mime/generate-mime-table.mjs [table path [web-formats path]]

import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, 'package.json'));
const db = require('mime-db');
const dbVersion = require('mime-db/package.json').version;

const TARGET_EXTENSIONS = 372;

const FIXED_ROWS = [
  ['html', 'text/html'],
  ['htm', 'text/html'],
  ['xhtml', 'application/xhtml+xml'],
  ['xht', 'application/xhtml+xml'],
  ['css', 'text/css'],
  ['js', 'text/javascript'],
  ['xml', 'text/xml'],
  ['txt', 'text/plain'],
  ['svg', 'image/svg+xml'],
  ['svgz', 'image/svg+xml'],
  ['png', 'image/x-png'],
  ['jpg', 'image/jpeg'],
  ['jpeg', 'image/jpeg'],
  ['jpe', 'image/jpeg'],
  ['gif', 'image/gif'],
  ['bmp', 'image/bmp'],
  ['ico', 'image/x-icon'],
  ['webp', 'image/webp'],
  ['tif', 'image/x-tiff'],
  ['wav', 'audio/x-wav'],
  ['mp3', 'audio/x-mpg'],
  ['aac', 'audio/mp4'],
  ['mid', 'audio/midi'],
  ['midi', 'audio/midi'],
  ['ogg', 'application/ogg'],
  ['mp4', 'video/mpeg'],
  ['mpg', 'video/mpeg'],
  ['mpeg', 'video/x-mpeg2a'],
  ['webm', 'video/webm'],
  ['ogv', 'video/ogg'],
  ['mov', 'video/quicktime'],
  ['avi', 'video/x-msvideo'],
  ['pdf', 'application/pdf'],
  ['zip', 'application/x-zip-compressed'],
];

// Never built in: these get a type only from the operating system's records.
const EXCLUDED = new Set(['json', 'mjs', 'wasm', 'map', 'csv', 'woff', 'woff2', 'ttf', 'otf', 'eot']);

// Last-resort rows, in this order.
const WEB_FORMATS = [
  'json', 'mjs', 'wasm', 'map', 'csv', 'woff', 'woff2', 'ttf', 'otf', 'eot',
  'ttc', 'gltf', 'glb', 'weba', 'flac', 'm4v',
];

const GROUP_ORDER = ['text', 'image', 'audio', 'video', 'application'];

function groupRank(type) {
  const index = GROUP_ORDER.indexOf(type.split('/')[0]);
  return index < 0 ? GROUP_ORDER.length : index;
}

function orderedEntries(sourceFilter) {
  return Object.entries(db)
    .map(([type, info], position) => ({ type, info, position }))
    .filter(({ info }) => sourceFilter(info.source) && Array.isArray(info.extensions))
    .sort((a, b) => groupRank(a.type) - groupRank(b.type) || a.position - b.position);
}

const rows = [];
const seen = new Set();

function add(ext, type) {
  ext = ext.toLowerCase();
  if (seen.has(ext) || EXCLUDED.has(ext) || seen.size >= TARGET_EXTENSIONS) return;
  if (!/^[a-z0-9_+-]+$/.test(ext) || !/^[a-z0-9!#$&^_.+-]+\/[a-z0-9!#$&^_.+-]+$/.test(type)) {
    throw new Error(`unexpected characters in ${ext} -> ${type}`);
  }
  seen.add(ext);
  rows.push([ext, type]);
}

for (const [ext, type] of FIXED_ROWS) add(ext, type);
if (seen.size !== FIXED_ROWS.length) throw new Error('duplicate fixed row');

for (const pass of [(s) => s === 'iana', (s) => s !== 'iana']) {
  for (const { type, info } of orderedEntries(pass)) {
    for (const ext of info.extensions) add(ext, type.toLowerCase());
  }
}
if (seen.size !== TARGET_EXTENSIONS) {
  throw new Error(`mime-db ${dbVersion} yields only ${seen.size} extensions`);
}

function webFormatType(ext) {
  if (seen.has(ext)) throw new Error(`web format ${ext} is in the table already`);
  const types = Object.entries(db).filter(([, info]) => (info.extensions ?? []).includes(ext));
  const chosen = types.find(([, info]) => info.source === 'iana') ?? types[0];
  if (!chosen) throw new Error(`mime-db ${dbVersion} has no type for ${ext}`);
  return chosen[0].toLowerCase();
}
const webRows = WEB_FORMATS.map((ext) => [ext, webFormatType(ext)]);

function write(path, lines) {
  const output = resolve(path);
  writeFileSync(output, [...lines, ''].join('\n'));
  console.log(`wrote ${lines.length - 2} rows (mime-db ${dbVersion}) to ${output}`);
}
const header = () => `// Generated by tools/mime/generate-mime-table.mjs from mime-db ${dbVersion}. Do not edit.`;
const rowLine = ([ext, type]) => `{".${ext}", "${type}"},`;
const servingDir = join(here, '..', '..', 'core', 'serving');
write(process.argv[2] ?? join(servingDir, 'mime_builtin_table.inc'), [
  header(),
  `// ${rows.length} rows, {".ext", "type"}; the first row for an extension wins.`,
  ...rows.map(rowLine),
]);
write(process.argv[3] ?? join(servingDir, 'mime_web_formats.inc'), [
  header(),
  `// ${webRows.length} rows, {".ext", "type"}, for extensions that neither the table nor the OS records know.`,
  ...webRows.map(rowLine),
]);
