#!/usr/bin/env bash
# Installs what is missing, builds Kestrel2 and runs all tests: the suite, the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a
# bounded time (KESTREL2_FUZZ_SECONDS each, default 30).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh" test

echo "== build and test"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTREL2_SANITIZE=ON >/dev/null
cmake --build "$root/build-sanitize"
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DKESTREL2_FUZZ=ON -DKESTREL2_WITH_QT=OFF \
  >/dev/null
cmake --build "$root/build-fuzz" --target output_text_fuzz registry_fuzz
seconds=${KESTREL2_FUZZ_SECONDS:-30}
for target in output_text_fuzz registry_fuzz; do
  corpus=$(mktemp -d)
  "$root/build-fuzz/bin/$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1 |
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY|Done" || true
  status=${PIPESTATUS[0]}
  rm -rf "$corpus"
  [ "$status" -eq 0 ] || { echo "$target failed" >&2; exit 1; }
done
echo "All tests passed."
