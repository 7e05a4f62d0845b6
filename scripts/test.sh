#!/usr/bin/env bash
# Builds and runs every test: a normal build (for /usr, with its install and its Debian package
# checked, lintian included), a build with AddressSanitizer and UndefinedBehaviorSanitizer, the
# Windows build of link/ and the settings layer with its tests under Wine (when mingw-w64 and Wine
# are there), then the fuzz targets for a bounded time (when clang is there).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORVIX_SANITIZE=ON -DORVIX_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if command -v wine >/dev/null && command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
  [ -f /usr/src/googletest/CMakeLists.txt ]; then
  echo "== Windows build (MinGW), tests under Wine"
  cmake --preset mingw-wine >/dev/null
  cmake --build --preset mingw-wine -j"$jobs"
  # The Wine tests share one prefix and take turns; a test that cannot seal Wine off is skipped.
  ctest --preset mingw-wine
else
  echo "wine, mingw-w64 or the googletest sources not found: Windows tests skipped"
fi

if command -v clang++ >/dev/null; then
  echo "== fuzz targets"
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVIX_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j"$jobs"
  for f in build-fuzz/tests/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    # New inputs go to a scratch corpus in the build folder; the committed seeds are only read.
    mkdir -p "build-fuzz/corpus/$name" build-fuzz/artifacts
    echo "-- $name"
    "$f" -max_total_time="${FUZZ_SECONDS:-30}" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/artifacts/ "build-fuzz/corpus/$name" "tests/fuzz/corpus/$name" \
      2>&1 | tail -n 4
  done
else
  echo "clang++ not found: fuzz targets skipped"
fi
