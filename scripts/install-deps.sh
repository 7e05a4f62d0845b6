#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# Usage: scripts/install-deps.sh run|package|test|qt-mingw|windows
set -euo pipefail

packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-wqy-microhei
  qt6-translations-l10n)
# The Debian package: its library dependencies (dpkg-shlibdeps), its checks.
if [ "${1:-run}" = package ] || [ "${1:-run}" = test ]; then
  packages+=(dpkg-dev lintian desktop-file-utils)
fi
if [ "${1:-run}" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev)
  # A serial port server in front of a pseudo-terminal, for the tests of network ports.
  packages+=(ser2net)
  # The lircd client irsend, for the tests of the lircd socket server.
  packages+=(lirc)
  # The Windows build of link/ and the settings layer, and Wine to run its tests.
  packages+=(mingw-w64 g++-mingw-w64-x86-64-posix googletest wine wine64)
fi

# Building Qt for Windows from Debian's source (scripts/build-qt-mingw.sh), with the host's Qt tools.
if [ "${1:-run}" = qt-mingw ]; then
  packages=(cmake ninja-build xz-utils qt6-base-dev qt6-base-dev-tools mingw-w64
    g++-mingw-w64-x86-64-posix)
fi
# The whole program for Windows, its zip and installer, and its window tests under Wine
# (scripts/windows.sh).
if [ "${1:-run}" = windows ]; then
  packages=(cmake ninja-build xz-utils qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
    mingw-w64 g++-mingw-w64-x86-64-posix nsis zip wine wine64 xvfb openbox xdotool x11-apps
    imagemagick xclip fonts-wqy-microhei g++ googletest)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
