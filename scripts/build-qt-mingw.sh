#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows (MinGW, posix threads) from Debian's own qt6-base source, with
# only what Orvix needs (Core, Gui, Widgets, the Windows platform plugin and style), and installs it
# into a cache folder outside the build folders. A finished cache is reused while the source version
# and the options below are the same. Prints the cache folder's path on its last line.
# The first run takes about an hour on two cores.
# With --cached-only, builds nothing: prints the folder when the cache is there, else exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)

version=6.4.2+dfsg
# Everything Orvix does not use is left out; tabletevent because Debian's repack has no wintab.h,
# and OpenGL stays on because the Windows platform plugin of 6.4 does not build without it.
options=(
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_freetype=OFF
  -DFEATURE_opengl=ON
)
key=$(printf '%s\n' "$version" "${options[@]}" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orvix/qt6-mingw-${version%%+*}-$key
if [ -f "$cache/.complete" ]; then
  echo "$cache"
  exit 0
fi
[ "${1:-}" != --cached-only ] || exit 1

scripts/install-deps.sh qt-mingw

work=${ORVIX_QT_WORK:-${XDG_CACHE_HOME:-$HOME/.cache}/orvix/qt6-mingw-work-$key}
mkdir -p "$work"
cd "$work"

# The source: Debian's archive serves it once a deb-src entry for the same archive is there.
tarball=qt6-base_${version}.orig.tar.xz
if [ ! -f "$tarball" ]; then
  apt-cache showsrc qt6-base 2>/dev/null | grep -q "^Version: $version" ||
    "$here/scripts/add-debian-sources.sh"
  apt-get source --download-only --only-source qt6-base >download.log
  [ -f "$tarball" ] || { echo "Debian's archive has no $tarball" >&2; exit 1; }
fi
if [ ! -d src/CMakeLists.txt ] && [ ! -f src/CMakeLists.txt ]; then
  rm -rf src
  mkdir src
  tar -xJf "$tarball" -C src --strip-components=1
fi

toolchain=$here/cmake/mingw-w64-x86_64.cmake
cmake -S src -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$cache" "${options[@]}" >configure.log
cmake --build build -j"$(nproc)"
rm -rf "$cache"
cmake --install build >install.log
touch "$cache/.complete"
echo "$cache"
