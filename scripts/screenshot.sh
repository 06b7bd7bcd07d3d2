#!/usr/bin/env bash
# Makes the README's pictures under a private Xvfb: the launcher with a small Start File at pixel ratio 1
# (docs/main-window.png), with QT_SCALE_FACTOR=2 (docs/main-window-2x.png), under a dark colour scheme (Breeze
# Dark as KDE's settings give it to Qt's own KDE theme, docs/main-window-dark.png) and with an 18 pt desktop font
# (docs/main-window-18pt.png); List > "Entry options..." for
# its first entry (docs/entry-options.png); and an AutoRun file whose second entry waits before it starts
# (docs/start-progress.png).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/test"
"$root/scripts/install-packages.sh" packages-run.txt packages-test.txt
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvo screen_grab
work="$(mktemp -d)"
trap 'kill ${app:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
# The server takes the first free display and names it, so the picture never comes from another server; -noreset
# keeps it whole when the last client of a run goes.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1600x1200x24 3>"$work/display" >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -1 "$work/display")"
sep=$'\xfe'
printf '%s\r\n%s\r\n%s' \
  "/usr/bin/firefox-esr https://example.org${sep}/usr/bin/${sep}2${sep}4196867" \
  "/usr/bin/thunderbird${sep}/usr/bin/${sep}1${sep}4194304" \
  "/home/ana/notes/today.txt${sep}/home/ana/notes/${sep}0${sep}0" > "$work/Morning.STR"

# The colours of Breeze Dark, in the groups of kdeglobals that Qt reads.
dark_scheme() {
  local group
  for group in Window Button View Selection Tooltip; do
    printf '[Colors:%s]\n' "$group"
    case "$group" in
      View) printf 'BackgroundNormal=27,30,32\nForegroundNormal=252,252,252\n' ;;
      Selection) printf 'BackgroundNormal=61,174,233\nForegroundNormal=252,252,252\n' ;;
      *) printf 'BackgroundNormal=49,54,59\nForegroundNormal=252,252,252\n' ;;
    esac
  done
}

# shoot PICTURE [VAR=VALUE...]: the launcher in a fresh home, with the given environment on top.
shoot() {
  local picture="$1" window=""
  shift
  rm -rf "$work/home" "$work/config" "$work/data"
  mkdir -p "$work/home" "$work/config" "$work/data"
  [ "${dark:-0}" = 1 ] && dark_scheme > "$work/config/kdeglobals"
  # The desktop's font as KDE's settings give it to Qt's KDE theme.
  [ -n "${font:-}" ] && printf '[General]\nfont=%s\n' "$font" >> "$work/config/kdeglobals"
  (cd "$work" && env DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" "$@" "$build/lib/tarvo/tarvo" Morning.STR) & app=$!
  for _ in $(seq 50); do
    window="$(DISPLAY="$display" xdotool search --name 'Brennik Zentrova' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the launcher did not open its window" >&2; exit 1; }
  sleep 0.5
  DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/tests/screen_grab" "$root/docs/$picture" "$window"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
  echo "wrote docs/$picture"
}

mkdir -p "$root/docs"
dark=0 shoot main-window.png
dark=0 shoot main-window-2x.png QT_SCALE_FACTOR=2
dark=1 shoot main-window-dark.png XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true
dark=0 font="DejaVu Sans,18,-1,5,50,0,0,0,0,0" shoot main-window-18pt.png \
  XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true
grab() { DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/tests/screen_grab" "$root/docs/$1" "$2"; echo "wrote docs/$1"; }
find_window() {
  for _ in $(seq 50); do
    found="$(DISPLAY="$display" xdotool search --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$found" ] && { echo "$found"; return; }
    sleep 0.1
  done
  echo "no window named $1" >&2; exit 1
}
(cd "$work" && DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" "$build/lib/tarvo/tarvo" Morning.STR) & app=$!
window="$(find_window 'Brennik Zentrova')"
sleep 0.5

# The first entry is selected; "Entry options..." is the last item of the List menu (there is no window manager,
# so the menu is opened by a click on its title).
DISPLAY="$display" xdotool mousemove --window "$window" 50 12 click 1
sleep 0.3
DISPLAY="$display" xdotool key Up Return
options="$(find_window '^Entry options$')"
sleep 0.5
grab entry-options.png "$options"
DISPLAY="$display" xdotool key Escape
kill "$app"; wait "$app" 2>/dev/null || true; app=

# AutoRun acts at once for a file the user trusts (here with tarvo --trust).
printf 'AutoRun\r\n%s\r\n%s\r\n%s' \
  "/usr/bin/true${sep}/usr/bin/${sep}0${sep}4194304" \
  "/usr/bin/thunderbird${sep}/usr/bin/${sep}1${sep}4194324" \
  "/usr/bin/firefox-esr https://example.org${sep}/usr/bin/${sep}2${sep}4260096" > "$work/Evening.STR"
HOME="$work/home" XDG_DATA_HOME="$work/data" "$build/lib/tarvo/tarvo" --trust "$work/Evening.STR" >/dev/null
(cd "$work" && DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" "$build/lib/tarvo/tarvo" Evening.STR) & app=$!
progress="$(find_window '^Starting$')"
sleep 2.2
grab start-progress.png "$progress"
