// Reports whether the page runs inside the desktop runtime, and asks the bridge on request.
const status = document.getElementById('status');
const answer = document.getElementById('answer');

if (window.vimo) {
  window.vimo.isRuntime().then((yes) => {
    if (yes) status.textContent += ' The bridge answers.';
  });
  document.getElementById('hello').addEventListener('click', async () => {
    const version = await window.vimo.hello();
    const size = await window.vimo.window.getSize();
    answer.textContent = `Bridge ${version}; window ${size.width} x ${size.height}.`;
  });
  document.getElementById('close').addEventListener('click', () => window.vimo.app.close());
} else {
  status.textContent += ' (Opened outside the runtime: the bridge is not there.)';
  for (const id of ['hello', 'close']) document.getElementById(id).disabled = true;
}
