#!/usr/bin/env bash
# Inside sealed-wine.sh: one scenario of the Windows program's tests (run.sh says which). Talks to
# the window through the X display run.sh made; reads COM1's bytes from the file the line recorder
# writes.
#
# Usage: steps.sh portable|no-com1|installed
set -euo pipefail
export DISPLAY=$ORVIX_WINE_DISPLAY
drive=$WINEPREFIX/drive_c
received=$drive/orvix-com1-received.bin
title='红外控制器Orvix'
# Channel 1 chosen at start-up, then key 37 on it.
channel1=3e0000000001010d
key37=3e2501000000000d

# Ends the scenario; the trap below takes the screenshot and ends Wine, which sealed-wine.sh
# waits for.
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

shot() {
  /usr/bin/import -window root "$ORVIX_WINE_SHOTS/$scenario-$1.png" 2>/dev/null || true
}

# Waits up to 60 s for a visible window whose whole name is $1; prints its id.
window_named() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to 10 s until COM1's file holds $1 (hex).
line_holds() {
  for _ in $(seq 100); do
    [ "$(od -An -v -tx1 "$received" | tr -d ' \n')" = "$1" ] && return 0
    sleep 0.1
  done
  echo "COM1 got: $(od -An -v -tx1 "$received" | tr -d ' \n'), expected $1" >&2
  return 1
}

click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

# Presses key 37, renames it to 电源 and checks the line and the settings file (given).
press_and_rename() {
  local window=$1 ini=$2
  click "$window" 662 171 # key 37: row 4, column 7 of the pad
  line_holds "$channel1$key37" || fail "key 37's frame did not arrive"
  click "$window" 42 443 # the rename edit
  xdotool key ctrl+a
  # Through the clipboard: keystrokes of CJK characters reach Wine's window garbled.
  printf '电源' | xclip -quiet -selection clipboard >/dev/null 2>&1 &
  local clip=$!
  sleep 0.5
  xdotool key ctrl+v
  sleep 0.5
  kill "$clip" 2>/dev/null || true
  click "$window" 103 443 # 确定
  shot renamed
  for _ in $(seq 50); do
    [ -f "$ini" ] && iconv -f GBK -t UTF-8 "$ini" 2>/dev/null | grep -q '^按键37=电源' && break
    sleep 0.1
  done
  iconv -f GBK -t UTF-8 "$ini" | grep -q '^按键37=电源' ||
    fail "the rename did not land in $ini in GBK"
  grep -q "$(printf '\xb0\xb4\xbc\xfc37=\xb5\xe7\xd4\xb4')" "$ini" || fail "$ini holds no GBK bytes"
}

scenario=$1
# A step that stops the script on its own leaves no Wine program behind either.
trap 'status=$?; [ "$status" = 0 ] || { shot failure; wineserver -k || true; }' EXIT
case $scenario in
  portable)
    rm -f "$drive/OrvixPortable/SaveIRpatch.ini"
    wine 'C:\OrvixPortable\Orvix.exe' >/dev/null 2>&1 &
    window=$(window_named "$title") || fail "no window titled $title"
    sleep 1
    shot started
    read -r width height < <(xdotool getwindowgeometry --shell "$window" |
      awk -F= '/WIDTH/ {w=$2} /HEIGHT/ {h=$2} END {print w, h}')
    [ "$width" = 953 ] || fail "window width $width, not 953"
    [ "$height" -ge 471 ] && [ "$height" -le 520 ] || fail "window height $height"
    line_holds "$channel1" || fail "no channel-select frame at start-up"
    press_and_rename "$window" "$drive/OrvixPortable/SaveIRpatch.ini"
    wineserver -k
    # orvix-send beside it finds the same names: its names module, a Chinese argument.
    wine 'C:\OrvixPortable\orvix-send.exe' --port COM1 channel 1 key 电源 >/dev/null 2>&1 ||
      fail "orvix-send.exe did not send key 电源"
    line_holds "$channel1$key37$channel1$key37" || fail "orvix-send.exe's frames did not arrive"
    # orvix-sim.exe plays the controller on a TCP port, as Windows has no pseudo-terminals.
    wine 'C:\OrvixPortable\orvix-sim.exe' --tcp 0 >"$drive/sim.out" 2>&1 &
    for _ in $(seq 100); do
      link=$(head -n 1 "$drive/sim.out" | tr -d '\r')
      [ -n "$link" ] && break
      sleep 0.1
    done
    case $link in tcp://127.0.0.1:*) ;; *) fail "orvix-sim.exe printed no link: $link" ;; esac
    wine 'C:\OrvixPortable\orvix-send.exe' --port "$link" channel 2 key 37 >/dev/null 2>&1 ||
      fail "orvix-send.exe did not send to $link"
    for _ in $(seq 50); do
      grep -q '3E 25 01 00 00 00 00 0D' "$drive/sim.out" && break
      sleep 0.1
    done
    grep -q '3E 00 00 00 00 02 02 0D' "$drive/sim.out" && grep -q '3E 25 01 00 00 00 00 0D' "$drive/sim.out" ||
      fail "orvix-sim.exe did not show channel 2 and key 37: $(cat "$drive/sim.out")"
    wineserver -k
    ;;
  no-com1)
    wine 'C:\OrvixPortable\Orvix.exe' >/dev/null 2>&1 &
    # The two boxes of a start-up whose port is missing, one after the other, then the window.
    for box in first second; do
      id=$(window_named Orvix) || fail "no $box box"
      sleep 1
      shot "$box-box"
      # The box may go between the search and the key; the loop below tells whether it went.
      xdotool windowactivate --sync "$id" key --window "$id" Return 2>/dev/null || true
      for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Orvix$' 2>/dev/null | grep -qx "$id" || break
        sleep 0.1
      done
    done
    window_named "$title" >/dev/null || fail "no main window after the boxes"
    sleep 1
    shot window
    wineserver -k
    ;;
  installed)
    wine 'C:\orvix-setup.exe' /S
    wineserver -w
    installed="$drive/Program Files/Orvix"
    [ -f "$installed/Orvix.exe" ] || fail "the installer put no Orvix.exe in Program Files"
    find "$drive" -path '*Start Menu*' -name 'Orvix*.lnk' | grep -q . || fail "no Start-menu shortcut"
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvix' \
      /v DisplayVersion 2>/dev/null | grep -q DisplayVersion || fail "no version in Programs and Features"
    wine 'C:\Program Files\Orvix\Orvix.exe' >/dev/null 2>&1 &
    window=$(window_named "$title") || fail "the installed Orvix.exe showed no window"
    sleep 1
    shot started
    line_holds "$channel1" || fail "no channel-select frame at start-up"
    ini=$(find "$drive/users" -path '*AppData/Roaming/Orvix/SaveIRpatch.ini' 2>/dev/null | head -n 1)
    [ -z "$ini" ] || rm -f "$ini"
    appdata=$(find "$drive/users" -maxdepth 3 -path '*AppData/Roaming' | head -n 1)
    press_and_rename "$window" "$appdata/Orvix/SaveIRpatch.ini"
    [ ! -e "$installed/SaveIRpatch.ini" ] || fail "the installed copy wrote into Program Files"
    wineserver -k
    wine 'C:\Program Files\Orvix\uninstall.exe' /S
    wineserver -w
    sleep 2
    [ ! -e "$installed/Orvix.exe" ] || fail "the uninstaller left Orvix.exe"
    [ -f "$appdata/Orvix/SaveIRpatch.ini" ] || fail "the uninstaller took the user's names"
    ;;
  *)
    echo "usage: steps.sh portable|no-com1|installed" >&2
    exit 2
    ;;
esac
echo "$scenario: passed"
