#!/usr/bin/env bash
# Makes docs/main-window.png: the launcher with a small Start File, under a private Xvfb.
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
  "/usr/bin/firefox-esr https://example.org${sep}/usr/bin/${sep}2${sep}4194304" \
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
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/tests/screen_grab" "$root/docs/main-window.png" "$window"
echo "wrote docs/main-window.png"
