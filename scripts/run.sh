#!/usr/bin/env bash
# Builds the launcher and starts it: scripts/run.sh [START_FILE]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-packages.sh" packages-run.txt
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target tarvo
exec "$root/build/release/lib/tarvo/tarvo" "$@"
