#!/usr/bin/env bash
# Builds the launcher and the benchmarks in Release (build/bench) and prints the table of figures and goals.
# Arguments go to tarvo_bench: --reps N (runs per program, default 21), --quick (a short smoke run).
# Exit status: 0 every goal holds, 2 some goal missed, 1 a run failed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-packages.sh" packages-run.txt packages-test.txt
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVO_BENCH=ON -DTARVO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvo_bench >/dev/null
exec "$build/bench/tarvo_bench" "$@"
