// The page script window.vimo, run in a vm context with a fake window.chrome.webview. Its groups,
// functions, numbers and data rules are checked against core/bridge/function_table.cpp.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';
import { groupRows, readFunctionTable, repoRoot, scriptPath } from '../../tools/bridge-docs/generate.mjs';

const scriptText = readFileSync(join(repoRoot, 'core', 'bridge', 'page_script', 'vimo.js'), 'utf8');
const functionTable = readFunctionTable();
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

// A page with the script injected. The fake webview keeps 'message' listeners like an EventTarget,
// records every posted message (as sent and as the JSON the browser would make of it) and lets the
// test deliver a reply object to all listeners, as the browser does: an error thrown by one
// listener is recorded and does not stop the others. listenerRuns counts the listener calls.
function loadPage({ random, onPost } = {}) {
  const listeners = [];
  const listenerErrors = [];
  const posted = [];
  let listenerRuns = 0;
  const webview = {
    addEventListener(type, fn) {
      if (type === 'message' && !listeners.includes(fn)) listeners.push(fn);
    },
    removeEventListener(type, fn) {
      const i = listeners.indexOf(fn);
      if (type === 'message' && i >= 0) listeners.splice(i, 1);
    },
    postMessage(message) {
      const json = JSON.stringify(message);
      posted.push({ raw: message, json, parsed: JSON.parse(json) });
      onPost?.(message, page);
    },
  };
  const context = vm.createContext({ chrome: { webview } });
  vm.runInContext('var window = globalThis;', context);
  if (random) vm.runInContext('Math', context).random = random;
  const globalsBefore = Object.getOwnPropertyNames(context);
  vm.runInContext(scriptText, context, { filename: 'vimo.js' });
  const page = {
    vimo: context.vimo,
    listeners,
    listenerErrors,
    posted,
    addedGlobals: Object.getOwnPropertyNames(context).filter((n) => !globalsBefore.includes(n)),
    get listenerRuns() {
      return listenerRuns;
    },
    run: (code) => vm.runInContext(code, context),
    deliver(data) {
      for (const fn of [...listeners]) {
        listenerRuns++;
        try {
          fn({ data });
        } catch (e) {
          listenerErrors.push(e);
        }
      }
    },
  };
  return page;
}

// Tracks a promise's outcome; read it after flush().
function track(promise) {
  const t = { state: 'pending', value: undefined };
  promise.then(
    (v) => Object.assign(t, { state: 'fulfilled', value: v }),
    (e) => Object.assign(t, { state: 'rejected', value: e }),
  );
  return t;
}
const flush = () => new Promise((r) => setImmediate(r));

function lookup(vimo, row) {
  return row.group === '' ? vimo[row.name] : vimo[row.group]?.[row.name];
}

function permutations(items) {
  if (items.length <= 1) return [items];
  return items.flatMap((x, i) => permutations([...items.slice(0, i), ...items.slice(i + 1)]).map((p) => [x, ...p]));
}

test('the script is a comment block and one assignment to window.vimo, adding no other global', () => {
  assert.match(scriptText, /^\/\*[\s\S]*?\*\/\s*window\.vimo = \{\n[\s\S]*\n\};\n$/);
  assert.deepEqual(loadPage().addedGlobals, ['vimo']);
});

test('call ids follow xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx', async (t) => {
  await t.test('random samples are well formed and distinct, and use every digit', () => {
    const { vimo, posted } = loadPage();
    for (let i = 0; i < 2000; i++) vimo.call(10001, {});
    const ids = posted.map((p) => p.raw.uuid);
    for (const id of ids) assert.match(id, UUID);
    assert.equal(new Set(ids).size, ids.length);
    const xDigits = new Set(ids.flatMap((id) => [...id.slice(0, 8)]));
    const yDigits = new Set(ids.map((id) => id[19]));
    assert.equal(xDigits.size, 16);
    assert.deepEqual([...yDigits].sort(), ['8', '9', 'a', 'b']);
  });

  await t.test('digits come from Math.random: x is floor(r*16), y keeps its two low bits and sets bit 3', () => {
    for (const [r, x, y] of [[0, '0', '8'], [0.2, '3', 'b'], [0.5, '8', '8'], [0.7, 'b', 'b'], [0.9999999, 'f', 'b']]) {
      const { vimo, posted } = loadPage({ random: () => r });
      vimo.call(10001, {});
      const expected = `${x.repeat(8)}-${x.repeat(4)}-4${x.repeat(3)}-${y}${x.repeat(3)}-${x.repeat(12)}`;
      assert.equal(posted[0].raw.uuid, expected, `Math.random() = ${r}`);
    }
  });
});

test('call posts {id, uuid, data} once it waits for the reply, so an immediate reply settles it', async () => {
  const args = { filePath: 'C:\\a.txt' };
  const page = loadPage({
    onPost: (message, p) => p.deliver({ uuid: message.uuid, success: true, result: 'now' }),
  });
  const call = track(page.vimo.call(30001, args));
  await flush();
  assert.deepEqual(call, { state: 'fulfilled', value: 'now' });
  assert.equal(page.posted.length, 1);
  const { raw } = page.posted[0];
  assert.deepEqual(Object.keys(raw), ['id', 'uuid', 'data']);
  assert.equal(raw.id, 30001);
  assert.equal(raw.data, args);
});

test('success decides the outcome and the result is passed on unchanged', async () => {
  const errorObject = { code: 5 };
  const cases = [
    [{ success: true, result: true }, 'fulfilled', true],
    [{ success: true, result: ['a', 'b'] }, 'fulfilled', ['a', 'b']],
    [{ success: 1, result: 'C:\\' }, 'fulfilled', 'C:\\'],
    [{ success: false, result: 'Missing filePath' }, 'rejected', 'Missing filePath'],
    [{ success: false, result: errorObject }, 'rejected', errorObject],
    [{ success: 0, result: 'zero' }, 'rejected', 'zero'],
    [{ result: 'no flag' }, 'rejected', 'no flag'],
  ];
  for (const [reply, state, value] of cases) {
    const page = loadPage();
    const call = track(page.vimo.files.fileExists({ filePath: 'x' }));
    page.deliver({ uuid: page.posted[0].raw.uuid, ...reply });
    await flush();
    assert.equal(call.state, state, JSON.stringify(reply));
    if (typeof value === 'object') assert.deepEqual(call.value, value);
    else assert.equal(call.value, value);
  }
  // A rejection carries the result itself, not an Error wrapping it.
  const page = loadPage();
  const call = track(page.vimo.call(13002, {}));
  page.deliver({ uuid: page.posted[0].raw.uuid, success: false, result: errorObject });
  await flush();
  assert.equal(call.value, errorObject);
});

test('concurrent calls settle independently, whatever the reply order', async () => {
  const replies = [
    { success: true, result: true },
    { success: true, result: ['--dev', 'x'] },
    { success: false, result: 'Missing registry key.' },
  ];
  const expected = [
    { state: 'fulfilled', value: true },
    { state: 'fulfilled', value: ['--dev', 'x'] },
    { state: 'rejected', value: 'Missing registry key.' },
  ];
  for (const order of permutations([0, 1, 2])) {
    const page = loadPage();
    const calls = [
      track(page.vimo.files.fileExists({ filePath: 'a' })),
      track(page.vimo.app.getArgs()),
      track(page.vimo.registry.readValue({ key: 'k' })),
    ];
    const ids = page.posted.map((p) => p.raw.uuid);
    const answered = new Set();
    for (const i of order) {
      page.deliver({ uuid: ids[i], ...replies[i] });
      answered.add(i);
      await flush();
      calls.forEach((call, j) => {
        assert.deepEqual(call, answered.has(j) ? expected[j] : { state: 'pending', value: undefined }, `order ${order}`);
      });
    }
  }
});

test('replies that are not strictly a waiting call\'s own are ignored, and so is a repeated reply', async () => {
  const page = loadPage();
  const a = track(page.vimo.app.inFullscreen());
  const b = track(page.vimo.app.getArgs());
  const [idA, idB] = page.posted.map((p) => p.raw.uuid);
  const foreign = [
    { uuid: idA.toUpperCase(), success: true, result: 1 },
    { uuid: ` ${idA}`, success: true, result: 1 },
    { uuid: [idA], success: true, result: 1 }, // equal to idA only loosely
    { uuid: { toString: () => idA }, success: true, result: 1 },
    { success: true, result: 1 },
    'a plain string',
    null,
  ];
  for (const data of foreign) page.deliver(data);
  await flush();
  assert.equal(a.state, 'pending');
  assert.equal(b.state, 'pending');
  assert.deepEqual(page.listenerErrors, []);

  page.deliver({ uuid: idB, success: true, result: 'B' });
  await flush();
  assert.equal(a.state, 'pending');
  assert.deepEqual(b, { state: 'fulfilled', value: 'B' });

  page.deliver({ uuid: idB, success: false, result: 'again' });
  page.deliver({ uuid: idA, success: true, result: 'A' });
  await flush();
  assert.deepEqual(a, { state: 'fulfilled', value: 'A' });
  assert.deepEqual(b, { state: 'fulfilled', value: 'B' });
});

// One listener serves every call: a reply runs it once, however many calls wait.
test('10,000 calls in flight settle by their own replies, in any order, each reply running one listener', async () => {
  const page = loadPage();
  const count = 10000;
  const calls = Array.from({ length: count }, (_, i) =>
    track(i % 2 ? page.vimo.files.fileExists({ filePath: `f${i}` }) : page.vimo.hello()));
  const ids = page.posted.map((p) => p.raw.uuid);
  assert.equal(new Set(ids).size, count);
  assert.equal(page.listeners.length, 1);

  // A fixed shuffle, so that a failure repeats.
  const order = ids.map((_, i) => i);
  for (let i = count - 1, seed = 7; i > 0; i--) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    const j = seed % (i + 1);
    [order[i], order[j]] = [order[j], order[i]];
  }
  for (const i of order) page.deliver({ uuid: ids[i], success: i % 3 !== 0, result: i });
  await flush();
  assert.equal(page.listenerRuns, count);
  calls.forEach((call, i) => {
    assert.deepEqual(call, { state: i % 3 !== 0 ? 'fulfilled' : 'rejected', value: i }, `call ${i}`);
  });

  // Later calls are served by the same listener.
  const later = track(page.vimo.hello());
  page.deliver({ uuid: page.posted.at(-1).raw.uuid, success: true, result: 'later' });
  await flush();
  assert.deepEqual(later, { state: 'fulfilled', value: 'later' });
  assert.equal(page.listeners.length, 1);
});

test('calls that draw the same id are all settled by its first reply; a call that cannot be posted rejects', async () => {
  let refuse = false;
  const page = loadPage({
    random: () => 0.5,
    onPost: () => {
      if (refuse) throw new TypeError('cannot be sent');
    },
  });
  const first = track(page.vimo.hello());
  const second = track(page.vimo.app.getArgs());
  refuse = true;
  const refused = track(page.vimo.files.fileExists({ filePath: 'x' }));
  refuse = false;
  const [uuid] = page.posted.map((p) => p.raw.uuid);
  page.deliver({ uuid, success: true, result: 'one reply' });
  page.deliver({ uuid, success: false, result: 'a second reply' });
  await flush();
  assert.deepEqual(first, { state: 'fulfilled', value: 'one reply' });
  assert.deepEqual(second, { state: 'fulfilled', value: 'one reply' });
  assert.equal(refused.state, 'rejected');
  assert.equal(refused.value.message, 'cannot be sent');
});

test('a function with arguments called without them posts no "data" member', () => {
  const page = loadPage();
  page.vimo.files.fileExists();
  const { raw, json } = page.posted[0];
  assert.equal(json, `{"id":30001,"uuid":"${raw.uuid}"}`);
});

test('window.vimo exposes exactly the function table, with its numbers and data rules', async () => {
  const page = loadPage();
  const { vimo } = page;
  const groups = groupRows(functionTable);
  const topLevel = groups.find(([g]) => g === '')?.[1] ?? [];
  assert.deepEqual(Object.keys(vimo), [
    'call',
    ...topLevel.map((r) => r.name),
    ...groups.filter(([g]) => g !== '').map(([g]) => g),
    'events',
  ]);
  for (const [group, rows] of groups) {
    if (group !== '') assert.deepEqual(Object.keys(vimo[group]), rows.map((r) => r.name), group);
  }

  for (const row of functionTable) {
    const name = scriptPath(row);
    const fn = lookup(vimo, row);
    assert.equal(typeof fn, 'function', name);
    assert.equal(fn.length, row.takesArguments ? 1 : 0, `${name} parameters`);
    const owner = row.group === '' ? vimo : vimo[row.group];
    const marker = { marker: name };

    page.posted.length = 0;
    const call = track(fn.call(owner, marker));
    assert.equal(page.posted.length, 1, name);
    const { raw, parsed } = page.posted[0];
    assert.equal(raw.id, row.number, name);
    if (row.takesArguments) assert.equal(raw.data, marker, `${name} passes args unchanged`);
    else assert.deepEqual(parsed.data, {}, `${name} sends {}`);
    page.deliver({ uuid: raw.uuid, success: true, result: row.number });
    await flush();
    assert.deepEqual(call, { state: 'fulfilled', value: row.number }, `${name} returns the call's promise`);

    if (row.takesArguments) {
      page.posted.length = 0;
      fn.call(owner);
      assert.equal('data' in page.posted[0].parsed, false, `${name}() without args`);
    }
  }
});

test('event callbacks: onCloseQuery closes the app, the others do nothing', () => {
  const page = loadPage();
  assert.deepEqual(Object.keys(page.vimo.events), [
    'onCloseQuery', 'onMainMenuItemClick', 'onTrayMenuItemClick', 'onTrayIconClick', 'onNotificationClick',
  ]);
  for (const script of [
    'vimo.events.onMainMenuItemClick("7");',
    'vimo.events.onTrayMenuItemClick("12");',
    'vimo.events.onTrayIconClick();',
    'vimo.events.onNotificationClick("backup done");',
  ]) {
    assert.equal(page.run(script), undefined, script);
  }
  assert.equal(page.posted.length, 0);

  page.run('vimo.events.onCloseQuery();');
  assert.equal(page.posted.length, 1);
  assert.equal(page.posted[0].raw.id, 50001);
  assert.deepEqual(page.posted[0].parsed.data, {});
});
