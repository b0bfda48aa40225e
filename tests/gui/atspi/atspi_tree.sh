#!/bin/bash
# Starts the window on the accessibility bus of the session it runs in (ctest runs it under
# dbus-run-session and xvfb-run) and reads its tree, and presses Tab round each form, with
# atspi_tree.py.
# atspi_tree.sh PROGRAM
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "at-spi2-core is not installed (make deps installs it)"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is not installed (make deps installs it)"; exit 77; }
home=$(mktemp -d)
trap 'kill "$bus" "$window" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
"$launcher" --launch-immediately &
bus=$!
# A window closed here before, so that the first start's step «Ваша организация» does not stand
# over the forms, on the payment request: the start makes its new document there, and the payment
# order comes up with controls that no document has written yet.
printf '[GUI]\r\nMainWndPosLeft=0\r\nMainWndPosTop=0\r\nMainWndPosRight=1200\r\nMainWndPosBottom=900\r\nActiveFormPane=0401061\r\n' >"$home/vyr_l.ini"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb VYR_HOME="$home" XDG_CONFIG_HOME="$home/config"
"$program" &
window=$!
# The reader keeps the real clock: under a fake one (make test-dates) its waits fail.
env -u LD_PRELOAD -u FAKETIME timeout 90 /usr/bin/python3 "$here/atspi_tree.py" "$(basename "$program")"
