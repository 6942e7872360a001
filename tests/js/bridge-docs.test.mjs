// docs/BRIDGE_API.md is generated from core/bridge/function_table.cpp and must be kept current.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { apiDocPath, parseFunctionTable, readFunctionTable, renderApiDoc } from '../../tools/bridge-docs/generate.mjs';

const fixture = (rows) => `namespace {
constexpr BridgeFunction kFunctions[] = {
${rows}
};
}  // namespace
`;

test('docs/BRIDGE_API.md matches the function table', () => {
  const current = readFileSync(apiDocPath, 'utf8');
  assert.ok(current === renderApiDoc(readFunctionTable()), 'docs/BRIDGE_API.md is stale: run `node tools/bridge-docs/generate.mjs`');
});

test('the table parser reads every row and refuses lines it does not understand', () => {
  const rows = parseFunctionTable(fixture(`    {10001, "", "hello", false},
    // a comment
    {30001, "files", "fileExists", true},`));
  assert.deepEqual(rows, [
    { number: 10001, group: '', name: 'hello', takesArguments: false },
    { number: 30001, group: 'files', name: 'fileExists', takesArguments: true },
  ]);
  for (const bad of [
    '    {30001, "files", "fileExists", true, 2},',
    '    {30001, "files", "fileExists", true}, {30002, "files", "deleteFile", true},',
    '    {0x7531, "files", "fileExists", true},',
  ]) {
    assert.throws(() => parseFunctionTable(fixture(bad)), /unexpected line/, bad);
  }
  assert.throws(() => parseFunctionTable('int x;'), /no kFunctions/);
});

test('the reference lists one line per function under its group, in table order', () => {
  const doc = renderApiDoc(parseFunctionTable(fixture(`    {10001, "", "hello", false},
    {30001, "files", "fileExists", true},
    {40003, "folders", "getTempDir", false},
    {30002, "files", "deleteFile", true},`))).split('\n');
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
