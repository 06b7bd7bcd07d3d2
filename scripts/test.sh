#!/usr/bin/env bash
# Builds and runs every test: the formatting check, the normal build, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, Release builds of everything with g++ and with clang, and the fuzz targets for a
# bounded time. Warnings are errors here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-packages.sh" packages-run.txt packages-test.txt
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

echo "== formatting"
"$root/scripts/check-format.sh"

echo "== tests"
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_WERROR=ON >/dev/null
cmake --build "$root/build/test" -j"$jobs"
# The Debian package test installs the package on this machine (as root only) and removes it again.
TARVO_TEST_SYSTEM_INSTALL=1 ctest --test-dir "$root/build/test" -j"$jobs" --output-on-failure

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DTARVO_SANITIZE=ON -DTARVO_WERROR=ON >/dev/null
cmake --build "$root/build/sanitize" -j"$jobs"
# Leaks are left out: the toolkit keeps process-lifetime allocations that LeakSanitizer would report.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/sanitize" -j"$jobs" --output-on-failure -LE fuzz

# Optimisers warn about other things than the test build's: everything, tests included, must build in Release.
for compiler in g++ clang++; do
  echo "== Release build with $compiler"
  cmake -S "$root" -B "$root/build/release-$compiler" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" \
    -DTARVO_WERROR=ON -DTARVO_BENCH=ON >/dev/null
  cmake --build "$root/build/release-$compiler" -j"$jobs"
done

if [ -f "$root/cmake/fuzz.cmake" ]; then
  echo "== fuzz targets"
  cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTARVO_FUZZ=ON -DTARVO_BUILD_TESTS=OFF -DTARVO_WERROR=ON >/dev/null
  cmake --build "$root/build/fuzz" -j"$jobs"
  ctest --test-dir "$root/build/fuzz" -j"$jobs" --output-on-failure -L fuzz
fi
