// Reports whether the page runs inside the desktop runtime, asks the bridge on request, and gives
// the window a menu bar whose items do what the buttons do.
const status = document.getElementById('status');
const answer = document.getElementById('answer');

async function askBridge() {
  const version = await window.vimo.hello();
  const size = await window.vimo.window.getSize();
  answer.textContent = `Bridge ${version}; window ${size.width} x ${size.height}.`;
}

if (window.vimo) {
  window.vimo.isRuntime().then((yes) => {
    if (yes) status.textContent += ' The bridge answers.';
  });
  document.getElementById('hello').addEventListener('click', askBridge);
  document.getElementById('close').addEventListener('click', () => window.vimo.app.close());

  // Item ids come back as strings of digits.
  const menu = [
    { id: 1, caption: '&File', items: [
      { id: 11, caption: '&Ask the bridge' },
      { id: 12, caption: '-' },
      { id: 13, caption: '&Close' },
    ] },
    { id: 2, caption: '&Help', items: [{ id: 21, caption: '&About' }] },
  ];
  window.vimo.events.onMainMenuItemClick = (id) => {
    if (id === '11') askBridge();
    else if (id === '13') window.vimo.app.close();
    else if (id === '21') answer.textContent = 'Hello Lumarin: a folder of pages packed into one program.';
  };
  window.vimo.mainMenu.setItems({ items: JSON.stringify(menu) });
} else {
  status.textContent += ' (Opened outside the runtime: the bridge is not there.)';
  for (const id of ['hello', 'close']) document.getElementById(id).disabled = true;
}
