# A private X server for tests, the demo and Wine: source this file, then call xvfb_start (sets
# DISPLAY and XVFB_PID) and xvfb_stop.

xvfb_start() {
  # Xvfb picks a free display and reports its number through the file descriptor.
  local displayfile
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$displayfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 200); do
    [[ -s $displayfile ]] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -s $displayfile ]]; then
    rm -f "$displayfile"
    echo "xvfb: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -1 "$displayfile")"
  rm -f "$displayfile"
}

xvfb_stop() {
  if [[ -n ${XVFB_PID:-} ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}
