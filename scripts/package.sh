#!/usr/bin/env bash
# Builds the Debian package (build-deb/orvix_<version>_<architecture>.deb): a release build for
# /usr with Debian's hardening flags, packed by CPack. Install it with
#   sudo apt install ./build-deb/orvix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
# Debian's own compiler and linker flags (stack protector, fortified calls, read-only relocations
# bound at start);
# CMake takes CXXFLAGS and LDFLAGS from the environment, not CPPFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  >/dev/null
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack -G DEB)
