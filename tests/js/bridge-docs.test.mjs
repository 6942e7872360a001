// docs/BRIDGE_API.md and the functions of the page script are made from docs/BRIDGE_API.json (the
// function table as core_tests checks it) and must be kept current.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  apiDocPath,
  parseFunctionNotes,
  readFunctionNotes,
  renderTypeExamples,
  renderTypes,
  typeExamplesPath,
  typesPath,
  pageScriptFunctions,
  pageScriptPath,
  parseFunctionTable,
  readFunctionTable,
  renderApiDoc,
  renderPageScriptFunctions,
  withPageScriptFunctions,
} from '../../tools/bridge-docs/generate.mjs';

const row = (number, group, name, args = [], result = {}) => ({
  number,
  group,
  name,
  data: args.length > 0 ? 'arguments' : 'none',
  arguments: args,
  result: { type: 'boolean', meaning: 'it worked', rejections: [], rejectsWithErrorText: false, ...result },
});
const filePath = { name: 'filePath', type: 'string', required: true, missing: 'Missing filePath' };
const table = (...rows) => JSON.stringify({ version: '2023.21', functions: rows });
// Notes with a stand-in example for every row.
const plainNotes = (rows) => Object.fromEntries(
  rows.map((r) => [r.group === '' ? r.name : `${r.group}.${r.name}`, { example: `${r.name}();` }]));

test('docs/BRIDGE_API.md and the page script match the function table', () => {
  const rows = readFunctionTable();
  const stale = 'is stale: run `cmake --build <build folder> --target bridge_docs` (or node tools/bridge-docs/generate.mjs)';
  assert.ok(readFileSync(apiDocPath, 'utf8') === renderApiDoc(rows), `docs/BRIDGE_API.md ${stale}`);
  const script = readFileSync(pageScriptPath, 'utf8');
  assert.ok(pageScriptFunctions(script) === renderPageScriptFunctions(rows), `vimo.js ${stale}`);
  assert.ok(readFileSync(typesPath, 'utf8') === renderTypes(rows), `types/vimo.d.ts ${stale}`);
  assert.ok(readFileSync(typeExamplesPath, 'utf8') === renderTypeExamples(rows), `tests/types/examples.ts ${stale}`);
});

test('every function has one example, and notes name only functions of the table', () => {
  const rows = readFunctionTable();
  assert.equal(Object.keys(readFunctionNotes(rows)).length, rows.length);
  const small = parseFunctionTable(table(row(10001, '', 'hello'), row(30001, 'files', 'fileExists', [filePath])));
  const notes = (functions) => JSON.stringify({ functions });
  const bad = {
    'no example for files.fileExists': { hello: { example: 'vimo.hello();' } },
    'no such function': { hello: { example: 'a' }, 'files.fileExists': { example: 'b' }, 'files.read': { example: 'c' } },
    'not one line': { hello: { example: 'a\nb' }, 'files.fileExists': { example: 'b' } },
    '"linux"': { hello: { example: 'a', systems: { windows: 'w' } }, 'files.fileExists': { example: 'b' } },
  };
  for (const [message, functions] of Object.entries(bad)) {
    assert.throws(() => parseFunctionNotes(notes(functions), small), new RegExp(message.replace(/[.]/g, '\\.')), message);
  }
});

test('the declarations type each argument, its presence and each result', () => {
  const rows = parseFunctionTable(table(
    row(30003, 'files', 'writeTextFile', [filePath, { name: 'contents', type: 'string', required: false, default: '' }]),
    row(60001, 'window', 'getStyle', [], { type: 'string', meaning: 'the style', values: ['normal', 'ontop'] }),
    row(60010, 'window', 'setSize', [{ name: 'width', type: 'integer', required: false }]),
    row(60009, 'window', 'getSize', [], { type: 'bounds', meaning: 'the bounds' }),
    row(10006, 'app', 'close', [], { type: 'none', meaning: 'it closes' }),
    row(12001, 'mainMenu', 'setItems', [{ name: 'items', type: 'menuItems', required: true, missing: 'Missing menu items' }]),
    row(50005, 'app', 'getArgs', [], { type: 'string[]', meaning: 'the arguments' }),
  ));
  const types = renderTypes(rows).split('\n').map((l) => l.trim());
  for (const line of [
    'interface FilesWriteTextFileArgs {',
    'filePath: string;',
    'contents?: string | null;',
    'writeTextFile(args: Vimo.FilesWriteTextFileArgs): Promise<boolean>;',
    'getStyle(): Promise<"normal" | "ontop">;',
    'width?: number | null;',
    'getSize(): Promise<Vimo.Bounds>;',
    'close(): Promise<never>;',
    'items: string;',
    'getArgs(): Promise<string[]>;',
    'readonly mainMenu: Vimo.MainMenu;',
    'declare var vimo: Vimo.Api;',
  ]) {
    assert.ok(types.includes(line), `missing: ${line}`);
  }
});

test('the table reader takes every row and refuses what it does not understand', () => {
  const rows = parseFunctionTable(table(row(10001, '', 'hello'), row(30001, 'files', 'fileExists', [filePath])));
  assert.deepEqual(
    rows.map(({ number, group, name, takesArguments }) => ({ number, group, name, takesArguments })),
    [
      { number: 10001, group: '', name: 'hello', takesArguments: false },
      { number: 30001, group: 'files', name: 'fileExists', takesArguments: true },
    ],
  );
  assert.deepEqual(rows[1].arguments, [filePath]);

  const bad = {
    'an unknown member': [{ ...row(30001, 'files', 'fileExists', [filePath]), extra: 2 }],
    'a number in text': [{ ...row(30001, 'files', 'fileExists', [filePath]), number: '0x7531' }],
    'data that disagrees with the arguments': [{ ...row(30001, 'files', 'fileExists', [filePath]), data: 'none' }],
    'a number twice': [row(30001, 'files', 'fileExists', [filePath]), row(30001, 'files', 'deleteFile', [filePath])],
    'a script path twice': [row(30001, 'files', 'fileExists', [filePath]), row(30002, 'files', 'fileExists', [filePath])],
    'an unknown argument type': [row(30001, 'files', 'fileExists', [{ ...filePath, type: 'path' }])],
    'a required argument without its text': [row(30001, 'files', 'fileExists', [{ ...filePath, missing: undefined }])],
    'a default on a required argument': [row(30001, 'files', 'fileExists', [{ ...filePath, default: '' }])],
    'an unknown result type': [row(10001, '', 'hello', [], { type: 'date' })],
    'an unknown result member': [row(10001, '', 'hello', [], { resolves: true })],
  };
  for (const [what, rowsOfCase] of Object.entries(bad)) {
    assert.throws(() => parseFunctionTable(table(...rowsOfCase)), /BRIDGE_API\.json/, what);
  }
  assert.throws(() => parseFunctionTable(table()), /no rows/);
  assert.throws(() => parseFunctionTable('{"functions": []}'), /no "version"/);
});

test('the reference lists one line per function under its group, in table order', () => {
  const rows = parseFunctionTable(table(
    row(10001, '', 'hello'),
    row(30001, 'files', 'fileExists', [filePath]),
    row(40003, 'folders', 'getTempDir', [], { type: 'string', meaning: 'the temporary folder' }),
    row(30002, 'files', 'deleteFile', [filePath]),
  ));
  const doc = renderApiDoc(rows, plainNotes(rows)).split('\n');
  const at = (line) => {
    const i = doc.indexOf(line);
    assert.ok(i >= 0, `missing: ${line}`);
    return i;
  };
  const order = [
    at('## Top level'),
    at('| 10001 | `vimo.hello()` | none |'),
    at('## files'),
    at('| 30001 | `vimo.files.fileExists(args)` | arguments |'),
    at('| 30002 | `vimo.files.deleteFile(args)` | arguments |'),
    at('## folders'),
    at('| 40003 | `vimo.folders.getTempDir()` | none |'),
  ];
  assert.deepEqual(order, [...order].sort((a, b) => a - b));
  assert.equal(doc.filter((l) => l.startsWith('## files')).length, 1);
});

test('the reference gives each argument its type and default and each result its form', () => {
  const rows = parseFunctionTable(table(
    row(30003, 'files', 'writeTextFile', [filePath, { name: 'contents', type: 'string', required: false, default: '', note: 'a|b' }],
      { meaning: 'the file is written', rejections: ['Missing filePath'], rejectsWithErrorText: true }),
    row(60001, 'window', 'getStyle', [], { type: 'string', meaning: 'the style', values: ['normal', 'ontop'] }),
    row(60002, 'window', 'setStyle', [{ name: 'style', type: 'string', required: false, default: 'normal', values: ['normal', 'ontop'] }]),
    row(60009, 'window', 'getSize', [], { type: 'bounds', meaning: 'the bounds' }),
    row(60012, 'window', 'setBorder', [{ name: 'border', type: 'string', required: false, default: 'sizeable' }], { type: 'none', meaning: 'the border changes' }),
    row(12001, 'mainMenu', 'setItems', [{ name: 'items', type: 'menuItems', required: true, missing: 'Missing menu items' }],
      { rejections: ['Missing menu items', 'Wrong menu items JSON'] }),
  ));
  const notes = plainNotes(rows);
  notes['files.writeTextFile'] = { example: "await vimo.files.writeTextFile({ filePath: 'a.txt' });", systems: { windows: 'W', linux: 'L' } };
  const doc = renderApiDoc(rows, notes).split('\n');
  for (const line of [
    '### files.writeTextFile',
    '| `filePath` | string | required; rejects with "Missing filePath" |  |',
    '| `contents` | string | `""` | a\\|b |',
    'Resolves with a boolean: the file is written.',
    'Rejects with "Missing filePath" or a text telling why the system refused or failed.',
    'Resolves with a string, one of `"normal"`, `"ontop"`: the style.',
    '| `style` | string | `"normal"` | one of `"normal"`, `"ontop"` |',
    'Resolves with `{top, left, width, height}` (whole numbers of pixels): the bounds.',
    'Never settles: the host does not reply (the border changes).',
    '| `items` | string (menu items JSON) | required; rejects with "Missing menu items" |  |',
    'Rejects with "Missing menu items" or "Wrong menu items JSON".',
    'On Windows: W. On Linux: L.',
    "await vimo.files.writeTextFile({ filePath: 'a.txt' });",
  ]) {
    assert.ok(doc.includes(line), `missing: ${line}`);
  }
});

test('the page script gets one member per row, the rest of it kept as it is', () => {
  const rows = parseFunctionTable(table(
    row(10001, '', 'hello'),
    row(30001, 'files', 'fileExists', [filePath]),
    row(40003, 'folders', 'getTempDir'),
  ));
  assert.equal(renderPageScriptFunctions(rows), [
    '  hello() { return this.call(10001, {}); },',
    '',
    '  files: {',
    '    fileExists(args) { return window.vimo.call(30001, args); },',
    '  },',
    '',
    '  folders: {',
    '    getTempDir() { return window.vimo.call(40003, {}); },',
    '  },',
    '',
    '',
  ].join('\n'));

  const script = readFileSync(pageScriptPath, 'utf8');
  const rewritten = withPageScriptFunctions(script, rows);
  assert.equal(pageScriptFunctions(rewritten), renderPageScriptFunctions(rows));
  const outside = (text) => text.replace(pageScriptFunctions(text), '');
  assert.equal(outside(rewritten), outside(script));
  assert.throws(() => pageScriptFunctions('window.vimo = {};\n'), /vimo\.js/);
});
