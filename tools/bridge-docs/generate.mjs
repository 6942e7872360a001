#!/usr/bin/env node
// Makes the page-side files of the bridge from docs/BRIDGE_API.json, the function table that
// core/bridge/function_table.cpp writes out (core_tests fails while that file is stale):
// - docs/BRIDGE_API.md, the reference of window.vimo;
// - the functions of core/bridge/page_script/vimo.js, between its call() and its events.
// tests/js fails while either is stale.
//
// Usage: node tools/bridge-docs/generate.mjs
// (`cmake --build <build folder> --target bridge_docs` writes the JSON first, then runs this.)

import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const functionTablePath = join(repoRoot, 'docs', 'BRIDGE_API.json');
export const apiDocPath = join(repoRoot, 'docs', 'BRIDGE_API.md');
export const pageScriptPath = join(repoRoot, 'core', 'bridge', 'page_script', 'vimo.js');

const ARGUMENT_TYPES = ['string', 'boolean', 'integer', 'number', 'menuItems'];
const RESULT_TYPES = ['none', 'boolean', 'string', 'string[]', 'bounds'];

function fail(where, message) {
  throw new Error(`BRIDGE_API.json: ${where}: ${message}`);
}

function checkKeys(where, object, required, optional = []) {
  if (object === null || typeof object !== 'object' || Array.isArray(object)) fail(where, 'not an object');
  for (const key of required) if (!(key in object)) fail(where, `no "${key}"`);
  for (const key of Object.keys(object)) {
    if (!required.includes(key) && !optional.includes(key)) fail(where, `unexpected "${key}"`);
  }
}

function checkTexts(where, list) {
  if (!Array.isArray(list) || list.some((t) => typeof t !== 'string' || t === '')) fail(where, 'not a list of texts');
}

function readArgument(where, argument) {
  checkKeys(where, argument, ['name', 'type', 'required'], ['missing', 'default', 'values', 'note']);
  if (!/^\w+$/.test(argument.name)) fail(where, `bad name ${JSON.stringify(argument.name)}`);
  if (!ARGUMENT_TYPES.includes(argument.type)) fail(where, `unknown type ${JSON.stringify(argument.type)}`);
  if (typeof argument.required !== 'boolean') fail(where, '"required" is not a Boolean');
  if (argument.required !== (typeof argument.missing === 'string' && argument.missing !== '')) {
    fail(where, 'a required argument has its "missing" text, and only a required one');
  }
  if (argument.required && 'default' in argument) fail(where, 'a required argument has no default');
  if ('values' in argument) checkTexts(`${where} values`, argument.values);
  return argument;
}

function readResult(where, result) {
  checkKeys(where, result, ['type', 'meaning', 'rejections', 'rejectsWithErrorText'], ['values']);
  if (!RESULT_TYPES.includes(result.type)) fail(where, `unknown type ${JSON.stringify(result.type)}`);
  if (typeof result.meaning !== 'string' || result.meaning === '') fail(where, 'no meaning');
  checkTexts(`${where} rejections`, result.rejections);
  if (typeof result.rejectsWithErrorText !== 'boolean') fail(where, '"rejectsWithErrorText" is not a Boolean');
  if ('values' in result) checkTexts(`${where} values`, result.values);
  return result;
}

// The rows as {number, group, name, takesArguments, arguments, result}, in table order. Anything
// the generators do not know is refused, so a change of the table's form cannot drop data.
export function parseFunctionTable(jsonText) {
  const table = JSON.parse(jsonText);
  checkKeys('top level', table, ['version', 'functions']);
  if (!Array.isArray(table.functions) || table.functions.length === 0) fail('functions', 'no rows');
  const rows = table.functions.map((row, i) => {
    const where = `row ${i}`;
    checkKeys(where, row, ['number', 'group', 'name', 'data', 'arguments', 'result']);
    if (!Number.isSafeInteger(row.number) || row.number <= 0) fail(where, `bad number ${JSON.stringify(row.number)}`);
    if (typeof row.group !== 'string' || !/^\w*$/.test(row.group)) fail(where, `bad group ${JSON.stringify(row.group)}`);
    if (typeof row.name !== 'string' || !/^\w+$/.test(row.name)) fail(where, `bad name ${JSON.stringify(row.name)}`);
    if (!Array.isArray(row.arguments)) fail(where, '"arguments" is not a list');
    if (row.data !== (row.arguments.length > 0 ? 'arguments' : 'none')) {
      fail(where, '"data" is "arguments" exactly when the function has arguments');
    }
    return {
      number: row.number,
      group: row.group,
      name: row.name,
      takesArguments: row.data === 'arguments',
      arguments: row.arguments.map((a, j) => readArgument(`${where} argument ${j}`, a)),
      result: readResult(`${where} result`, row.result),
    };
  });
  for (const [key, of] of [['number', (r) => r.number], ['script path', scriptPath]]) {
    const seen = new Set();
    for (const row of rows) {
      if (seen.has(of(row))) fail(`row ${row.number}`, `${key} ${of(row)} appears twice`);
      seen.add(of(row));
    }
  }
  return rows;
}

export function readFunctionTable(path = functionTablePath) {
  return parseFunctionTable(readFileSync(path, 'utf8'));
}

// Rows grouped in order of first appearance: [[group, rows], ...]; '' is the top level.
export function groupRows(rows) {
  const groups = new Map();
  for (const row of rows) {
    if (!groups.has(row.group)) groups.set(row.group, []);
    groups.get(row.group).push(row);
  }
  return [...groups];
}

export function scriptPath(row) {
  return row.group === '' ? `vimo.${row.name}` : `vimo.${row.group}.${row.name}`;
}

// ------------------------------------------------------------------------------------ reference

const quoted = (text) => `"${text}"`;
const code = (text) => `\`${text}\``;
const cell = (text) => text.replaceAll('|', '\\|');
const joinOr = (items) => (items.length <= 1 ? items.join('') : `${items.slice(0, -1).join(', ')} or ${items.at(-1)}`);

const ARGUMENT_TYPE_TEXT = {
  string: 'string',
  boolean: 'boolean',
  integer: 'integer',
  number: 'number',
  menuItems: 'string (menu items JSON)',
};

function argumentLine(argument) {
  const presence = argument.required
    ? `required; rejects with ${quoted(argument.missing)}`
    : 'default' in argument ? code(JSON.stringify(argument.default)) : 'optional';
  const notes = [];
  if (argument.values) notes.push(`one of ${argument.values.map((v) => code(JSON.stringify(v))).join(', ')}`);
  if (argument.note) notes.push(argument.note);
  return `| ${code(argument.name)} | ${ARGUMENT_TYPE_TEXT[argument.type]} | ${cell(presence)} | ${cell(notes.join('; '))} |`;
}

function resultLines(result) {
  const lines = [];
  const literals = (result.values ?? []).map((v) => code(JSON.stringify(v)));
  const values = literals.length > 1 ? `, one of ${literals.join(', ')}` : '';
  switch (result.type) {
    case 'none':
      lines.push(`Never settles: the host does not reply (${result.meaning}).`);
      break;
    case 'bounds':
      lines.push(`Resolves with \`{top, left, width, height}\` (whole numbers of pixels): ${result.meaning}.`);
      break;
    case 'string[]':
      lines.push(`Resolves with an array of strings: ${result.meaning}.`);
      break;
    default:
      if (literals.length === 1) lines.push(`Resolves with the ${result.type} ${literals[0]}: ${result.meaning}.`);
      else lines.push(`Resolves with a ${result.type}${values}: ${result.meaning}.`);
  }
  const rejections = result.rejections.map(quoted);
  if (result.rejectsWithErrorText) rejections.push('a text telling why the system refused or failed');
  if (rejections.length > 0) lines.push(`Rejects with ${joinOr(rejections)}.`);
  return lines;
}

export function renderApiDoc(rows) {
  const out = [
    '# window.vimo reference',
    '',
    '<!-- Generated by tools/bridge-docs/generate.mjs from docs/BRIDGE_API.json; do not edit. -->',
    '',
    'Every function returns a promise. It is fulfilled with the host\'s result when the host reports',
    'success and rejected with the host\'s result (usually a message string) otherwise; a call the',
    'host does not answer stays pending.',
    '',
    'Data: **arguments** functions take one object and send it unchanged (called without it, the',
    'host ignores the call); **none** functions take nothing and always send `{}`.',
    '`vimo.call(number, data)` reaches any function by its number.',
    '',
    'Arguments are members of that object. A required one that is absent, null or `""` rejects the',
    'call with the text shown; an optional one that is absent or null reads as its default. A',
    'string argument also takes a number or a Boolean (as its JSON text), an integer or a number',
    'argument a text holding one, a boolean argument the texts true and false; an object or an',
    'array in place of any argument ends the call without a reply. Menu items are passed as the',
    'JSON text of an array of item objects `{id, caption, enabled, image, items}`.',
  ];
  for (const [group, groupRowsList] of groupRows(rows)) {
    out.push('', `## ${group === '' ? 'Top level' : group}`, '', '| Number | Script path | Data |', '|---|---|---|');
    for (const row of groupRowsList) {
      const call = `${scriptPath(row)}(${row.takesArguments ? 'args' : ''})`;
      out.push(`| ${row.number} | \`${call}\` | ${row.takesArguments ? 'arguments' : 'none'} |`);
    }
    for (const row of groupRowsList) {
      out.push('', `### ${scriptPath(row).slice('vimo.'.length)}`, '');
      if (row.arguments.length > 0) {
        out.push('| Argument | Type | Default | Notes |', '|---|---|---|---|', ...row.arguments.map(argumentLine), '');
      }
      out.push(...resultLines(row.result));
    }
  }
  out.push(
    '',
    '## Events',
    '',
    'The host calls these members of `vimo.events`; a page replaces them by assigning its own',
    'functions. Menu and tray item ids arrive as strings of digits.',
    '',
    '| Callback | Raised when | Default |',
    '|---|---|---|',
    '| `onCloseQuery()` | the user asks to close the main window | calls `vimo.app.close()` |',
    '| `onMainMenuItemClick(itemId)` | a main-menu item is clicked | nothing |',
    '| `onTrayMenuItemClick(itemId)` | a tray-menu item is clicked | nothing |',
    '| `onTrayIconClick()` | the tray icon is clicked | nothing |',
    '| `onNotificationClick(notifName)` | a notification shown by `system.notification` is clicked | nothing |',
    '',
  );
  return out.join('\n');
}

// ---------------------------------------------------------------------------------- page script

// The page script's functions: everything between the end of call() and the start of events.
const FUNCTIONS_REGION = /^( {2}call\b[\s\S]*?\n {2}\}[^\n]*,\n\n)([\s\S]*?)(^ {2}events: \{\n)/m;

export function renderPageScriptFunctions(rows) {
  const out = [];
  for (const [group, groupRowsList] of groupRows(rows)) {
    const topLevel = group === '';
    const indent = topLevel ? '  ' : '    ';
    if (!topLevel) out.push(`  ${group}: {`);
    for (const row of groupRowsList) {
      const self = topLevel ? 'this' : 'window.vimo';
      const [parameter, data] = row.takesArguments ? ['args', 'args'] : ['', '{}'];
      out.push(`${indent}${row.name}(${parameter}) { return ${self}.call(${row.number}, ${data}); },`);
    }
    if (!topLevel) out.push('  },');
    out.push('');
  }
  return `${out.join('\n')}\n`;
}

export function pageScriptFunctions(scriptText) {
  const match = FUNCTIONS_REGION.exec(scriptText);
  if (!match) throw new Error('vimo.js: no call() followed by the functions and events');
  return match[2];
}

export function withPageScriptFunctions(scriptText, rows) {
  pageScriptFunctions(scriptText);
  return scriptText.replace(FUNCTIONS_REGION, (_, before, __, after) => before + renderPageScriptFunctions(rows) + after);
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const rows = readFunctionTable();
  writeFileSync(apiDocPath, renderApiDoc(rows));
  console.log(`wrote ${apiDocPath}`);
  writeFileSync(pageScriptPath, withPageScriptFunctions(readFileSync(pageScriptPath, 'utf8'), rows));
  console.log(`wrote ${pageScriptPath}`);
}
