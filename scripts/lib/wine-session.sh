# A private Wine session for the Windows tests: its own prefix and HOME, an Xvfb display and a
# persistent wineserver. Source this file, then call wine_session_start / wine_session_stop.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

wine_session_start() {
  local root=$1
  export WINEPREFIX="$root/build/wine/prefix"
  export HOME="$root/build/wine/home"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export LC_ALL=C.UTF-8
  mkdir -p "$HOME"

  xvfb_start || { echo "wine-session: no display" >&2; return 1; }

  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "wine-session: creating the Wine prefix (once)"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    # Without a window manager every hide or destroy of a window stalls for two seconds.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wine winecfg /v win10 >/dev/null 2>&1
    wineserver -w
  fi
  wineserver -p
  # Start Wine's background services now, detached from our output: started by the first test
  # program they would inherit its pipes and keep ctest waiting for them to close.
  wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
  echo "wine-session: prefix $WINEPREFIX, display $DISPLAY"
}

wine_session_stop() {
  wineserver -k 2>/dev/null || true
  xvfb_stop
}
