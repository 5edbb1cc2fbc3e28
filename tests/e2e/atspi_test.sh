#!/usr/bin/env bash
# Reads Orbelin as a screen reader does: over AT-SPI, on a private X screen,
# session bus and accessibility bus. After a run on a small file it reads
# the gauge's value and the result list's rows, then moves through the list
# by key and listens for the focus and selection news.
#
#   atspi_test.sh PROGRAM CAPTION
#
# CAPTION is the compact window's title as the build made it.
#
# Prints a PASS or FAIL line for every check and exits non-zero on any FAIL.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 PROGRAM CAPTION" >&2
    exit 2
fi
PROGRAM=$1
CAPTION=$2
PYTHON=/usr/bin/python3  # Debian's, which has pyatspi
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
WAIT=20

FAILURES=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }

# A missing tool is a broken test machine, not a reason to skip.
missing=0
for tool_and_package in Xvfb:xvfb openbox:openbox xdotool:xdotool dbus-daemon:dbus dbus-send:dbus \
                        xprop:x11-utils "$BUS_LAUNCHER":at-spi2-core; do
    tool=${tool_and_package%%:*}
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: '$tool' is not installed (Debian package: ${tool_and_package#*:})"
        missing=1
    fi
done
if ! "$PYTHON" -c 'import pyatspi' 2>/dev/null; then
    echo "FAIL: $PYTHON cannot import pyatspi (Debian package: python3-pyatspi)"
    missing=1
fi
if [[ ! -x $PROGRAM ]]; then
    echo "FAIL: '$PROGRAM' is not an executable"
    missing=1
fi
if ((missing)); then exit 1; fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-atspi.XXXXXX")
PIDS=()
cleanup() {
    local pid
    # Last started, first stopped: the program before its buses and screen.
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        pid=${PIDS[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
private_home "$WORK"
# Its own session and accessibility buses come later.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export NO_AT_BRIDGE=0

# ---------------------------------------------- screen, buses, window manager

start_display() {
    start_xvfb 1024x768 "$WORK/xvfb.log" || return 1
    PIDS+=("$XVFB_PID")
}

start_session_bus() {
    local address
    dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus-address" >"$WORK/dbus.log" 2>&1 &
    PIDS+=("$!")
    wait_for test -s "$WORK/bus-address" || return 1
    address=$(head -n 1 "$WORK/bus-address")
    export DBUS_SESSION_BUS_ADDRESS=$address
}

a11y_bus_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}

start_a11y_bus() {
    "$BUS_LAUNCHER" --launch-immediately >"$WORK/a11y.log" 2>&1 &
    PIDS+=("$!")
    wait_for a11y_bus_up || return 1
    # As a desktop does when a screen reader is on.
    dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true
}

wm_ready() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }

start_wm() {
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
        '<openbox_config xmlns="http://openbox.org/3.4/rc"><focus><focusNew>yes</focusNew></focus></openbox_config>' \
        >"$WORK/rc.xml"
    openbox --sm-disable --config-file "$WORK/rc.xml" >"$WORK/openbox.log" 2>&1 &
    PIDS+=("$!")
    wait_for wm_ready
}

start_display || { echo "FAIL: no X display could be started ($(tail -n 2 "$WORK/xvfb.log"))"; exit 1; }
start_session_bus || { echo "FAIL: the session bus did not start ($(tail -n 2 "$WORK/dbus.log"))"; exit 1; }
start_a11y_bus || { echo "FAIL: the accessibility bus did not start ($(tail -n 2 "$WORK/a11y.log"))"; exit 1; }
start_wm || { echo "FAIL: openbox did not start ($(tail -n 2 "$WORK/openbox.log"))"; exit 1; }
echo "X display $DISPLAY, private session and accessibility buses"

# ----------------------------------------------------------------- the run

window_shown() { [[ -n $(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) ]]; }

FILM=$WORK/film.sub
printf '{1025}{1090}Good evening.\r\n{1100}{1150}How are you?\r\n{1}{2}Bun\xc4\x83 seara\r\n{3}{4}Three\r\n{5}{6}The end\r\n' >"$FILM"

QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" >"$WORK/app.log" 2>&1 &
PIDS+=("$!")
if ! wait_for window_shown "$(title_pattern "$CAPTION")"; then
    fail "the window never appeared"
    exit 1
fi
sleep 0.5  # the window manager hands it the focus
xdotool key s
if ! wait_for window_shown '^Deschide fiserul Subtitrat'; then
    fail "S did not open the file dialog"
    exit 1
fi
sleep 0.5
xdotool type --delay 30 "$FILM"
xdotool key Return
if wait_for window_shown "$(title_pattern "film.sub - $CAPTION")"; then
    pass "a run on a file of five lines ended in the results window"
else
    fail "the results window never appeared"
    exit 1
fi

# ------------------------------------------------------- as a screen reader

cat >"$WORK/read.py" <<'EOF'
# Prints what a screen reader finds, one "key: value" per line.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for app in desktop:
            if app is not None and app.name and app.name.lower().startswith("orbelin"):
                return app
        time.sleep(0.2)
    return None

# The first node of `role` on screen (the hidden source list is a list too).
def find(node, role):
    if node.getRole() == role and node.getState().contains(pyatspi.STATE_SHOWING):
        return node
    for child in node:
        if child is None:
            continue
        found = find(child, role)
        if found is not None:
            return found
    return None

app = find_app()
if app is None:
    print("app: none")
    sys.exit(0)
print("app:", app.name)

gauge = find(app, pyatspi.ROLE_PROGRESS_BAR)
if gauge is not None:
    value = gauge.queryValue()
    print("gauge:", value.minimumValue, value.currentValue, value.maximumValue)

rows = find(app, pyatspi.ROLE_LIST)
if rows is None:
    print("list: none")
    sys.exit(0)
print("rows:", rows.childCount)
for i in range(min(3, rows.childCount)):
    print("row %d: %s" % (i, rows.getChildAtIndex(i).name))
print("last row:", rows.getChildAtIndex(rows.childCount - 1).name)

# Into the list and to its end, by key, listening as a screen reader does.
heard = []
def listen(event):
    source = event.source
    name = source.name if source is not None else ""
    heard.append("%s %s %s" % (event.type, event.detail1, name))
for kind in ("object:state-changed:focused", "object:state-changed:selected", "focus:"):
    pyatspi.Registry.registerEventListener(listen, kind)

def press():
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    time.sleep(0.5)
    subprocess.run(["xdotool", "key", "End"], check=True)
    return False
GLib.timeout_add(300, press)
GLib.timeout_add(6000, lambda: pyatspi.Registry.stop())
pyatspi.Registry.start()
for line in heard:
    print("heard:", line)
last = rows.getChildAtIndex(rows.childCount - 1)
states = last.getState()
print("last row selected:", states.contains(pyatspi.STATE_SELECTED))
print("last row focused:", states.contains(pyatspi.STATE_FOCUSED))
EOF

if ! timeout 60 "$PYTHON" "$WORK/read.py" >"$WORK/read.out" 2>"$WORK/read.err"; then
    fail "reading over AT-SPI failed: $(tail -n 3 "$WORK/read.err")"
fi
sed 's/^/      /' "$WORK/read.out"

said() { grep -qxF -- "$1" "$WORK/read.out"; }
heard() { grep -q -- "$1" "$WORK/read.out"; }
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

check "the program is on the accessibility bus" heard '^app: '
check "the gauge is a progress bar from 0 to 5, at 5" said "gauge: 0.0 5.0 5.0"
check "the result list is a list of 5 rows" said "rows: 5"
check "row 0 reads 'Good evening.'" said "row 0: Good evening."
check "row 1 reads 'How are you?'" said "row 1: How are you?"
check "row 2 reads 'Bună seara'" said "row 2: Bună seara"
check "the last row reads 'The end'" said "last row: The end"
check "after Tab and End the last row is selected" said "last row selected: True"
check "after Tab and End the last row has the focus" said "last row focused: True"
check "a screen reader hears the focus reach the last row" heard '^heard: object:state-changed:focused 1 The end$'
check "a screen reader hears the last row get selected" heard '^heard: object:state-changed:selected 1 The end$'

if ((FAILURES)); then
    echo "atspi_test: $FAILURES check(s) failed"
    [[ -s $WORK/app.log ]] && sed 's/^/      program: /' "$WORK/app.log" | grep -v XDG_RUNTIME_DIR || true
    exit 1
fi
echo "atspi_test: all checks passed"
