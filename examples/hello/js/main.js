// Reports whether the page runs inside the desktop runtime.
const status = document.getElementById('status');
if (window.vimo) {
  window.vimo.app.isRuntime().then((yes) => { status.textContent += yes ? ' The bridge answers.' : ''; });
}
