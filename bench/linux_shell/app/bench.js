// Shared by the bench pages: report through window.vimo, then close.
async function report(name, values) {
  await window.vimo.files.writeTextFile({ filePath: name, contents: JSON.stringify(values) });
}

// hello() calls per second over about `ms` milliseconds with `inFlight` callers awaiting in turn.
async function helloRate(ms, inFlight) {
  let calls = 0;
  const start = performance.now();
  const end = start + ms;
  async function caller() {
    while (performance.now() < end) {
      if ((await window.vimo.hello()) !== '2023.21') throw new Error('wrong hello reply');
      calls++;
    }
  }
  await Promise.all(Array.from({ length: inFlight }, caller));
  return calls / ((performance.now() - start) / 1000);
}

// Milliseconds until `count` hello() calls, all posted at once, have been answered.
async function helloFlood(count) {
  const start = performance.now();
  const calls = [];
  for (let i = 0; i < count; i++) calls.push(window.vimo.hello());
  const replies = await Promise.all(calls);
  if (replies.some((reply) => reply !== '2023.21')) throw new Error('wrong hello reply');
  return performance.now() - start;
}
