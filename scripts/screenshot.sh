#!/usr/bin/env bash
# Makes the pictures of docs/ under a private Xvfb: main-window.png (the launcher with a small Start File),
# entry-options.png (List > "Entry options..." for its first entry) and start-progress.png (an AutoRun file whose
# second entry waits before it starts).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/test"
"$root/scripts/install-packages.sh" packages-run.txt packages-test.txt
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvo screen_grab
work="$(mktemp -d)"
trap 'kill ${xvfb:-} ${app:-} 2>/dev/null || true; rm -rf "$work"' EXIT
# The server takes the first free display and names it, so the picture never comes from another server.
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" >/dev/null 2>&1 & xvfb=$!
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
mkdir -p "$work/home" "$work/config" "$work/data"
(cd "$work" && DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" "$build/lib/tarvo/tarvo" Morning.STR) & app=$!
for _ in $(seq 50); do
  window="$(DISPLAY="$display" xdotool search --name 'Brennik Zentrova' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
sleep 0.5
mkdir -p "$root/docs"
grab() { DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/tests/screen_grab" "$root/docs/$1" "$2"; echo "wrote docs/$1"; }
find_window() {
  for _ in $(seq 50); do
    found="$(DISPLAY="$display" xdotool search --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$found" ] && { echo "$found"; return; }
    sleep 0.1
  done
  echo "no window named $1" >&2; exit 1
}
grab main-window.png "$window"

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

# AutoRun acts at once for a file that is the user's own and executable for them.
printf 'AutoRun\r\n%s\r\n%s\r\n%s' \
  "/usr/bin/true${sep}/usr/bin/${sep}0${sep}4194304" \
  "/usr/bin/thunderbird${sep}/usr/bin/${sep}1${sep}4194324" \
  "/usr/bin/firefox-esr https://example.org${sep}/usr/bin/${sep}2${sep}4260096" > "$work/Evening.STR"
chmod u+x "$work/Evening.STR"
(cd "$work" && DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" "$build/lib/tarvo/tarvo" Evening.STR) & app=$!
progress="$(find_window '^Starting$')"
sleep 2.2
grab start-progress.png "$progress"
