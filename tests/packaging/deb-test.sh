#!/usr/bin/env bash
# The Debian package CPack builds from this build: its name, dependencies and files, its programs
# run from the unpacked package, and lintian finds neither errors nor warnings (when installed).
# Usage: deb-test.sh BUILD_DIR EXPECTED_LIST VERSION
set -euo pipefail
build=$1 expected=$2 version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/log" 2>&1 ||
  { cat "$scratch/log"; fail "cpack"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = orvix ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in 'fonts-wqy-microhei | fonts-noto-cjk' qt6-translations-l10n libqt6widgets6 libc6; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

# The files of an install under /usr, but for the licence, which the copyright file holds.
dpkg-deb -x "$deb" "$scratch/root"
(cd "$scratch/root/usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/files"
grep -v '/LICENSE$' "$expected" | LC_ALL=C sort >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/files" || fail "the package's files differ (- expected, + packaged)"

for program in Orvix orvix-sim orvix-send orvixd; do
  got=$("$scratch/root/usr/bin/$program" --version)
  [ "$got" = "$program $version" ] || fail "$program --version said '$got'"
done

# orvix-send loads its names module from where it is installed: an export of names needs it.
"$scratch/root/usr/bin/orvix-send" --settings "$scratch/none.ini" \
  --export-names "$scratch/names.csv"
[ "$(head -n 1 "$scratch/names.csv" | tr -d '\r')" = "通道,按键,名称" ] ||
  fail "orvix-send exported no names"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/root/usr/share/applications/orvix.desktop"
fi
if command -v lintian >/dev/null; then
  status=0
  findings=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
  # Root is warned against; the package is only read.
  grep -v 'running with root privileges' <<<"$findings" || true
  [ $status -eq 0 ] || fail "lintian"
else
  echo "lintian not installed: not run"
fi
echo "package $(basename "$deb") as expected"
