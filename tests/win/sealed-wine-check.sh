#!/usr/bin/env bash
# Checks sealed-wine.sh: what it runs sees no serial device and no console in /dev, and told to
# work in the namespace it was started in, it refuses and leaves that /dev as it was. Runs in a
# throwaway mount namespace, so even a failing check can cover no /dev but that one's.
#
# Usage: sealed-wine-check.sh SCRATCH_FOLDER
# Exits 77 (a skipped test) when no private mount namespace can be had.
set -uo pipefail

if [ "${1:-}" != --throwaway ]; then
  unshare --mount --propagation private true 2>/dev/null || {
    echo "sealed-wine check skipped: no private mount namespace here" >&2
    exit 77
  }
  exec unshare --mount --propagation private "$0" --throwaway "$@"
fi
scratch=$2
sealed=$(dirname "$0")/sealed-wine.sh
failed=0

# A stand-in prefix: made already as far as the script can tell; no Wine runs here.
prefix=$scratch/check-prefix
mkdir -p "$prefix"
touch "$prefix/system.reg"

if ! "$sealed" "$prefix" sh -c \
  'test ! -e /dev/ttyS0 && test ! -e /dev/console && test ! -e /dev/tty1 && test -c /dev/null &&
     test -d /dev/pts && test -z "$(find /dev -maxdepth 1 -name "tty*")"'; then
  echo "FAIL: the sealed /dev shows a serial line or a console, or lacks null or pts" >&2
  failed=1
fi

dev_before=$(ls -A /dev | sort)
status=0
"$sealed" --inside "$(readlink /proc/self/ns/mnt)" "$prefix" true 2>/dev/null || status=$?
if [ "$status" -ne 1 ] || [ "$(ls -A /dev | sort)" != "$dev_before" ] ||
  grep -q orvix-dev /proc/self/mountinfo; then
  echo "FAIL: told to seal the namespace it was started in, it did not refuse (exit $status)" >&2
  failed=1
fi

rm -rf "$prefix" "$prefix.lock"
exit $failed
