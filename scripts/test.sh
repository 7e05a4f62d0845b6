#!/usr/bin/env bash
# Builds and runs every test: a normal build (for /usr, with its install and its Debian package
# checked, lintian included), a build with AddressSanitizer and UndefinedBehaviorSanitizer, the
# Windows build of link/ and the settings layer with its tests under Wine (when mingw-w64 and Wine
# are there), the whole Windows program with its window tests under Wine (when Qt for MinGW is
# built), then the fuzz targets for a bounded time (when clang is there).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

# The presets' workflows (CMakePresets.json): configure, build and test, warnings as errors.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
cmake --workflow --preset test

echo "== sanitizer build"
cmake --workflow --preset asan

if command -v wine >/dev/null && command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
  [ -f /usr/src/googletest/CMakeLists.txt ]; then
  echo "== Windows build (MinGW), tests under Wine"
  # The Wine tests share one prefix and take turns; a test that cannot seal Wine off is skipped.
  cmake --workflow --preset mingw-wine
else
  echo "wine, mingw-w64 or the googletest sources not found: Windows tests skipped"
fi

# The whole Windows program, its zip and installer, and its window tests under Wine: only where Qt
# for MinGW is already built (an hour of its own; scripts/windows.sh builds it). Says so when not.
echo "== Windows program (MinGW), window tests under Wine"
scripts/windows.sh --if-qt-cached

if command -v clang++ >/dev/null; then
  echo "== fuzz targets"
  cmake --workflow --preset fuzz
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
