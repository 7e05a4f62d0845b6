#!/usr/bin/env bash
# Inside sealed-wine.sh: registers the serial ports the port-list test expects, then runs a Windows
# test program under Wine. The registry key is rebuilt at every start of the prefix's Wine, so the
# values live as long as this session's Wine does.
#
# Usage: wine-session.sh PROGRAM [ARGS...]
set -euo pipefail

key='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
# In this order: the list comes out sorted case-blind with the duplicate kept, and ends at the
# value whose data is over 256 bytes (the one after it is never read).
long=$(printf 'COM%.0s' {1..100})
values=(COM2 com10 COM1 COM2 "$long" COM3)
for i in "${!values[@]}"; do
  wine reg add "$key" /v "\\Device\\OrvixSerial$i" /t REG_SZ /d "${values[$i]}" /f >/dev/null
done
export ORVIX_WINE_PORTS_REGISTERED=1

exec wine "$@"
