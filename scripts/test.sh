#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORLIN_BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure --timeout 300 -j "$jobs"

# With clang and its fuzzer runtime, a short run of every fuzz target (docs/fuzzing.md) from
# the corpus kept in tests/fuzz/corpus/; a crash or a leak fails the run.
if command -v clang++ >/dev/null &&
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer,address - -o /dev/null 2>/dev/null; then
  fuzz="${QUORLIN_FUZZ_BUILD_DIR:-$here/build-fuzz}"
  CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DQUORLIN_FUZZ=ON \
    -DQUORLIN_TESTS=OFF -DQUORLIN_BENCH=OFF >/dev/null
  cmake --build "$fuzz" -j "$jobs" --target fuzz
  "$here/tests/fuzz/run_all.sh" "$fuzz" "${QUORLIN_FUZZ_SECONDS:-15}" 120
else
  echo "test.sh: no clang with libFuzzer here, so the fuzz targets did not run"
fi
