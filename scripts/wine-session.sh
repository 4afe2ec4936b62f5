# The Wine session the Windows build's programs run in; sourced by scripts/test.sh and usable by hand:
#   . scripts/wine-session.sh && wine_session_start build/win32 && ctest --preset win32
# It gives the run a prefix of its own under the build folder (created once), a private Xvfb display set
# before the first Wine process (Wine reads the screen size once), a persistent wineserver and one warm-up
# run. A Wine that does not start ends the run with a message instead of hanging. wine_session_stop (also
# run on exit) ends the server and the display it started.

wine_session_fail() {
  echo "wine-session: $*" >&2
  wine_session_stop
  return 1
}

# Starts a 1280 x 800 x 24 Xvfb on a free display number and exports DISPLAY.
wine_session_display() {
  local numberfile=$WINEPREFIX.display
  rm -f "$numberfile"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$numberfile" 2>/dev/null &
  wine_session_xvfb=$!
  local _
  for _ in $(seq 100); do
    [ -s "$numberfile" ] && break
    kill -0 "$wine_session_xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$numberfile" ] || { wine_session_xvfb=; wine_session_fail "Xvfb did not start"; return 1; }
  DISPLAY=:$(tr -d '\n' < "$numberfile")
  export DISPLAY
}

# wine_session_start BUILD_FOLDER
wine_session_start() {
  local build
  build=$(cd "$1" && pwd)
  export WINEPREFIX=$build/wine-prefix WINEARCH=win32 WINEDEBUG=-all
  # Wine must not offer to install its browser engine or runtime into the new prefix.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine lists the faces its fontconfig finds: from the first Wine process on, the test faces alone.
  [ -f "$build/tests/fonts.conf" ] && export FONTCONFIG_FILE=$build/tests/fonts.conf
  wine_session_display || return 1
  mkdir -p "$WINEPREFIX"
  # One server for the whole run (it stays 120 s after its last client); one a previous run left is kept.
  wineserver -p 120 2>/dev/null || [ $? -eq 2 ] || wine_session_fail "wineserver did not start for $WINEPREFIX" \
    || return 1
  wine_session_server=yes
  if [ ! -f "$WINEPREFIX/.trovanella-ready" ]; then
    echo "wine-session: creating the Wine prefix $WINEPREFIX"
    timeout 180 wineboot --init > /dev/null 2>&1 \
      || wine_session_fail "wineboot could not create $WINEPREFIX within 180 s" || return 1
    touch "$WINEPREFIX/.trovanella-ready"
  fi
  timeout 60 wine cmd /c exit > /dev/null 2>&1 \
    || wine_session_fail "wine could not run a program within 60 s (prefix $WINEPREFIX, display $DISPLAY)" || return 1
  wine_session_pin_fonts "$build/tests" || wine_session_fail "the test faces could not be listed in $WINEPREFIX" \
    || return 1
  # No window manager runs on the private display: Wine, which waits up to two seconds for one to take
  # each top-level window it hides, manages the test programs' windows itself. The host's editor window
  # stays an ordinary X11 window, where the keyboard follows the pointer as the editor test expects.
  { wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
    wine reg add 'HKCU\Software\Wine\AppDefaults\trovanella-host.exe\X11 Driver' /v Managed /d Y /f
  } > /dev/null 2>&1 || wine_session_fail "Wine's window settings could not be written in $WINEPREFIX" || return 1
  trap wine_session_stop EXIT
}

# The programs the tests start (the host) cannot take the test program's own font list: the session's
# list is pinned instead, the test faces (see FONTCONFIG_FILE above) and the two faces that forms name
# given with the test files, as on Linux.
wine_session_pin_fonts() {
  local tests=$1
  [ -f "$tests/fonts.conf" ] || return 0
  local folder family style file key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
  folder=$(winepath -w "$tests/fonts") || return 1
  for family in Arial Tahoma; do
    for style in "" " Bold" " Italic" " Bold Italic"; do
      file=DejaVuSans.ttf
      case $style in *Bold*) file=DejaVuSans-Bold.ttf ;; esac
      wine reg add "$key" /v "$family$style (TrueType)" /d "$folder\\$file" /f > /dev/null 2>&1 || return 1
    done
  done
}

wine_session_stop() {
  if [ -n "${wine_session_server:-}" ]; then
    wineserver -k 2>/dev/null || true
    wine_session_server=
  fi
  if [ -n "${wine_session_xvfb:-}" ]; then
    kill "$wine_session_xvfb" 2>/dev/null || true
    wait "$wine_session_xvfb" 2>/dev/null || true
    wine_session_xvfb=
  fi
}
