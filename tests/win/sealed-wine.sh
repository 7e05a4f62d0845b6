#!/usr/bin/env bash
# Runs a command that starts Wine, with Wine kept away from this machine's serial devices: the
# command runs in a mount namespace of its own whose /dev holds only what Wine and the test lines
# need (no /dev/ttyS*, which may be the machine's console). Wine's prefix is PREFIX, made once.
#
# Usage: sealed-wine.sh PREFIX COMMAND [ARGS...]
# Exits 77 (a skipped test) when no private mount namespace can be had.
set -euo pipefail

# Leaves Wine unrun: this machine cannot give it a sealed /dev.
skip() {
  echo "Wine tests skipped: $1" >&2
  exit 77
}

if [ "${1:-}" != --inside ]; then
  # A mount namespace of our own, whose mounts reach no other: plainly as root, else inside a user
  # namespace. The inner run is told which namespace it must not be in.
  here=$(readlink /proc/self/ns/mnt)
  for namespace in "unshare --mount --propagation private" \
    "unshare --map-root-user --mount --propagation private"; do
    if $namespace true 2>/dev/null; then
      exec $namespace "$0" --inside "$here" "$@"
    fi
  done
  skip "no private mount namespace here (unshare refused)"
fi

# Never the /dev of the namespace we were started in, nor one whose mounts travel elsewhere.
outer=${2:-}
prefix=${3:?usage: sealed-wine.sh PREFIX COMMAND [ARGS...]}
shift 3
inner=$(readlink /proc/self/ns/mnt || true)
if [ -z "$outer" ] || [ -z "$inner" ] || [ "$inner" = "$outer" ]; then
  echo "sealed-wine: not in a mount namespace of its own; /dev left alone" >&2
  exit 1
fi
if awk '$5 == "/dev" || $5 == "/"' /proc/self/mountinfo | grep -q 'shared:'; then
  echo "sealed-wine: /dev would be shared with other namespaces; left alone" >&2
  exit 1
fi

# A fresh /dev: the few nodes Wine reads, and the pseudo-terminals the tests hand it (made
# outside). The nodes are staged first, as the old /dev is out of reach once covered.
nodes=(null zero full random urandom)
stage=$(mktemp -d)
for node in "${nodes[@]}"; do
  touch "$stage/$node"
  mount --bind "/dev/$node" "$stage/$node" || skip "cannot bind /dev/$node"
done
mkdir "$stage/pts"
mount --bind /dev/pts "$stage/pts" || skip "cannot bind /dev/pts"
mount -t tmpfs -o mode=0755,size=64k orvix-dev /dev || skip "cannot cover /dev"
for node in "${nodes[@]}" pts; do
  if [ "$node" = pts ]; then mkdir /dev/pts; else touch "/dev/$node"; fi
  mount --bind "$stage/$node" "/dev/$node" || skip "cannot bind /dev/$node again"
  umount "$stage/$node"
done
rm -r "$stage"
mkdir /dev/shm
mount -t tmpfs -o mode=1777 orvix-shm /dev/shm || skip "cannot mount /dev/shm"
ln -s /proc/self/fd /dev/fd
ln -s /proc/self/fd/0 /dev/stdin
ln -s /proc/self/fd/1 /dev/stdout
ln -s /proc/self/fd/2 /dev/stderr

# Nothing but those may be left: above all no serial line and no console.
leftover=$(find /dev -mindepth 1 -maxdepth 1 \
  ! -name null ! -name zero ! -name full ! -name random ! -name urandom \
  ! -name pts ! -name shm ! -name fd ! -name stdin ! -name stdout ! -name stderr)
if [ -n "$leftover" ] || [ -e /dev/ttyS0 ] || [ -e /dev/console ]; then
  echo "sealed-wine: /dev is not sealed: ${leftover:-ttyS0 or console present}" >&2
  exit 1
fi

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: the tests need neither, and nothing is fetched.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Made once per prefix; the lock keeps two runs from making it at the same time.
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/system.reg" ]; then
  echo "sealed-wine: making the Wine prefix $prefix (once per build folder)" >&2
  wine wineboot --init >/dev/null 2>&1
  wineserver -w
fi
flock -u 9
exec 9>&-

status=0
"$@" || status=$?
# Nothing of this prefix's Wine outlives the run, or leaves this namespace: a program still up a
# minute after the command ended is ended, and the run fails.
if ! timeout 60 wineserver -w; then
  echo "sealed-wine: Wine programs still running after the command ended; ended now" >&2
  wineserver -k || true
  timeout 30 wineserver -w || true
  [ "$status" != 0 ] || status=1
fi
exit $status
