#!/usr/bin/env node
// Makes the page-side files of the bridge from docs/BRIDGE_API.json, the function table that
// core/bridge/function_table.cpp writes out (core_tests fails while that file is stale), and
// function_notes.json beside this file (an example per function, and what each system answers
// where they differ):
// - docs/BRIDGE_API.md, the reference of window.vimo;
// - the functions of core/bridge/page_script/vimo.js, between its call() and its events;
// - types/vimo.d.ts, the TypeScript declarations of window.vimo;
// - tests/types/examples.ts, the reference's examples, which tests/types type-checks.
// tests/js fails while any of them is stale.
//
// Usage: node tools/bridge-docs/generate.mjs
// (`cmake --build <build folder> --target bridge_docs` writes the JSON first, then runs this.)

import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const functionTablePath = join(repoRoot, 'docs', 'BRIDGE_API.json');
export const apiDocPath = join(repoRoot, 'docs', 'BRIDGE_API.md');
export const pageScriptPath = join(repoRoot, 'core', 'bridge', 'page_script', 'vimo.js');
export const functionNotesPath = join(repoRoot, 'tools', 'bridge-docs', 'function_notes.json');
export const typesPath = join(repoRoot, 'types', 'vimo.d.ts');
export const typeExamplesPath = join(repoRoot, 'tests', 'types', 'examples.ts');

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

// The notes as {example, systems: {windows, linux}} by script path without "vimo.". Every row has
// an example; a note for a function the table does not have, or of an unknown form, is refused.
export function parseFunctionNotes(jsonText, rows) {
  const notes = JSON.parse(jsonText);
  checkKeys('function notes', notes, ['functions'], ['about']);
  const known = new Set(rows.map((row) => scriptPath(row).slice('vimo.'.length)));
  for (const [name, note] of Object.entries(notes.functions)) {
    const where = `function notes: ${name}`;
    if (!known.has(name)) throw new Error(`${where}: no such function in the table`);
    checkKeys(where, note, ['example'], ['systems']);
    if (typeof note.example !== 'string' || note.example === '' || note.example.includes('\n')) {
      throw new Error(`${where}: the example is not one line`);
    }
    if ('systems' in note) {
      checkKeys(`${where} systems`, note.systems, ['windows', 'linux']);
      checkTexts(`${where} systems`, Object.values(note.systems));
    }
  }
  for (const name of known) if (!(name in notes.functions)) throw new Error(`function notes: no example for ${name}`);
  return notes.functions;
}

export function readFunctionNotes(rows, path = functionNotesPath) {
  return parseFunctionNotes(readFileSync(path, 'utf8'), rows);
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

function noteLines(note) {
  const lines = [];
  if (note.systems) lines.push(`On Windows: ${note.systems.windows}. On Linux: ${note.systems.linux}.`);
  lines.push('', '```js', note.example, '```');
  return lines;
}

export function renderApiDoc(rows, notes = readFunctionNotes(rows)) {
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
    '',
    'Replies reach the page as `{uuid, success, result}`; `result` is the JSON value named under',
    'each function (a Boolean, a string, an array of strings or an object), or on rejection the text.',
    'TypeScript declarations of all of this are in `types/vimo.d.ts`.',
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
      out.push(...noteLines(notes[scriptPath(row).slice('vimo.'.length)]));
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

// ----------------------------------------------------------------------------------- TypeScript

const typeName = (text) => text.charAt(0).toUpperCase() + text.slice(1);
const argsTypeName = (row) => `${row.group === '' ? '' : typeName(row.group)}${typeName(row.name)}Args`;
const literalUnion = (values) => values.map((v) => JSON.stringify(v)).join(' | ');
const docComment = (indent, lines) =>
  lines.length === 1 ? [`${indent}/** ${lines[0]} */`] : [`${indent}/**`, ...lines.map((l) => `${indent} * ${l}`), `${indent} */`];

function argumentType(argument) {
  if (argument.values) return literalUnion(argument.values);
  return { string: 'string', boolean: 'boolean', integer: 'number', number: 'number', menuItems: 'string' }[argument.type];
}

function resultType(result) {
  switch (result.type) {
    case 'none': return 'never';
    case 'bounds': return 'Vimo.Bounds';
    case 'string[]': return 'string[]';
    default: return result.values ? literalUnion(result.values) : result.type;
  }
}

function argumentDoc(argument) {
  const parts = [];
  if (argument.note) parts.push(argument.note.charAt(0).toUpperCase() + argument.note.slice(1) + '.');
  if (argument.type === 'menuItems') parts.push('The JSON text of an array of `Vimo.MenuItem`.');
  if (argument.type === 'integer') parts.push('A whole number.');
  if (argument.required) parts.push(`Required: absent, null or "" rejects with "${argument.missing}".`);
  else if ('default' in argument) parts.push(`Default: ${JSON.stringify(argument.default)}.`);
  return parts;
}

function functionDoc(row) {
  const lines = [`${row.number}: ${resultLines(row.result).join(' ')}`];
  return lines.map((l) => l.replaceAll('*/', '*\\/'));
}

export function renderTypes(rows) {
  const out = [
    '// window.vimo: the bridge between an app\'s pages and the Lumarin runtime that hosts them.',
    '// Generated by tools/bridge-docs/generate.mjs from the function table; do not edit.',
    '// Reference: docs/BRIDGE_API.md. Add this file to a project\'s "files" or "include", or reference it',
    '// with /// <reference path="vimo.d.ts" />.',
    '',
    'declare namespace Vimo {',
    '  /** A window\'s outer position and size, in whole pixels. */',
    '  interface Bounds {',
    '    top: number;',
    '    left: number;',
    '    width: number;',
    '    height: number;',
    '  }',
    '',
    '  /** An item of the menu bar or the tray menu: caption "-" is a separator, "&" marks the access key, `items` makes a sub-menu. */',
    '  interface MenuItem {',
    '    id: number;',
    '    caption: string;',
    '    enabled?: boolean;',
    '    /** An image file of the app, e.g. "img/save.png". */',
    '    image?: string;',
    '    items?: MenuItem[];',
    '  }',
  ];
  for (const row of rows) {
    if (!row.takesArguments) continue;
    out.push('', ...docComment('  ', [`The arguments of ${scriptPath(row)}.`]), `  interface ${argsTypeName(row)} {`);
    for (const argument of row.arguments) {
      const doc = argumentDoc(argument);
      if (doc.length > 0) out.push(...docComment('    ', [doc.join(' ')]));
      out.push(`    ${argument.name}${argument.required ? '' : '?'}: ${argumentType(argument)}${argument.required ? '' : ' | null'};`);
    }
    out.push('  }');
  }
  const member = (indent, row) => [
    ...docComment(indent, functionDoc(row)),
    `${indent}${row.name}(${row.takesArguments ? `args: Vimo.${argsTypeName(row)}` : ''}): Promise<${resultType(row.result)}>;`,
  ];
  for (const [group, groupRowsList] of groupRows(rows)) {
    if (group === '') continue;
    out.push('', `  interface ${typeName(group)} {`);
    for (const row of groupRowsList) out.push(...member('    ', row));
    out.push('  }');
  }
  out.push(
    '',
    '  /** What the host raises in the page; assign functions to replace the defaults. */',
    '  interface Events {',
    '    /** The user asks to close the main window. Default: calls vimo.app.close(). */',
    '    onCloseQuery: () => void;',
    '    /** A menu-bar item is clicked; its id as a string of digits. */',
    '    onMainMenuItemClick: (itemId: string) => void;',
    '    /** A tray-menu item is clicked; its id as a string of digits. */',
    '    onTrayMenuItemClick: (itemId: string) => void;',
    '    /** The tray icon is clicked. */',
    '    onTrayIconClick: () => void;',
    '    /** A notification shown by vimo.system.notification is clicked; the name it was shown with. */',
    '    onNotificationClick: (notifName: string) => void;',
    '  }',
    '',
    '  interface Api {',
    '    /** Any host function by its number; data is the arguments object, {} for functions without. */',
    '    call(funcID: number, data: object): Promise<unknown>;',
  );
  for (const [group, groupRowsList] of groupRows(rows)) {
    if (group === '') for (const row of groupRowsList) out.push(...member('    ', row));
    else out.push(`    readonly ${group}: Vimo.${typeName(group)};`);
  }
  out.push('    events: Vimo.Events;', '  }', '}', '', 'declare var vimo: Vimo.Api;', '');
  return out.join('\n');
}

// The reference's examples, each in a function of its own, so that tsc checks them against the
// declarations. The names the examples take from the page around them are declared first.
export function renderTypeExamples(rows, notes = readFunctionNotes(rows)) {
  const out = [
    '// Every example of docs/BRIDGE_API.md, type-checked against types/vimo.d.ts.',
    '// Generated by tools/bridge-docs/generate.mjs from tools/bridge-docs/function_notes.json; do not edit.',
    '',
    'declare function saveAll(): Promise<void>;',
    'declare const pngBase64: string;',
    '',
    'export const examples = {',
  ];
  for (const row of rows) {
    const name = scriptPath(row).slice('vimo.'.length);
    out.push(`  ${JSON.stringify(name)}: async () => {`, `    ${notes[name].example}`, '  },');
  }
  out.push('};', '');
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
  mkdirSync(dirname(typesPath), { recursive: true });
  writeFileSync(typesPath, renderTypes(rows));
  console.log(`wrote ${typesPath}`);
  mkdirSync(dirname(typeExamplesPath), { recursive: true });
  writeFileSync(typeExamplesPath, renderTypeExamples(rows));
  console.log(`wrote ${typeExamplesPath}`);
}
