#!/usr/bin/env bash
# The results list's keys (tests/list_keys.txt) in the Qt program's real
# window under openbox on a private X screen, typed as a user types them.
#
#   list_keys_test.sh PROGRAM CAPTION
#
# CAPTION is the compact window's title as the build made it.
set -euo pipefail
PROGRAM=$1
CAPTION=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/x_session.sh"
source "$here/list_key_table.sh"
# Every wait is for a state; this is its limit, generous for a busy machine.
WAIT=60

for tool in Xvfb openbox xdotool xclip xwininfo xprop python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: '$tool' is not installed" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-keys.XXXXXX")
XVFB_PID= WM_PID= APP_PID=
stop_pid() {
    [[ -n $1 ]] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    stop_pid "$APP_PID"
    stop_pid "$WM_PID"
    stop_pid "$XVFB_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
press() { xdotool key --delay 80 "$@"; }

private_home "$WORK"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-session-bus
start_xvfb 1024x768 "$WORK/xvfb.log" || { echo "FAIL: no free X display" >&2; exit 1; }
cat >"$WORK/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
</openbox_config>
XML
openbox --sm-disable --config-file "$WORK/rc.xml" >"$WORK/wm.log" 2>&1 &
WM_PID=$!
wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
    [[ -n $check ]] && [[ $(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"$check"* ]]
}
wm_ready_or_gone() { wm_ready || ! kill -0 "$WM_PID" 2>/dev/null; }
wait_for wm_ready_or_gone && wm_ready || { echo "FAIL: openbox did not start" >&2; exit 1; }

window_named() { { xdotool search --onlyvisible --name "$(title_pattern "$1")" 2>/dev/null || true; } | head -n 1; }
window_shown() { [[ -n $(window_named "$1") ]]; }
window_gone() { [[ -z $(window_named "$1") ]]; }
focused() { [[ -n $1 && $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
has_keyboard() { focused "$(window_named "$1")"; }
running() { [[ -n $APP_PID ]] && kill -0 "$APP_PID" 2>/dev/null; }
ended() { ! running; }
DIALOG="Deschide fiserul Subtitrat...."
RESULTS=

keys_stop() {
    stop_pid "$APP_PID"
    APP_PID=
}

keys_show_results() {
    local file=$1
    RESULTS="$(basename "$file") - $CAPTION"
    keys_stop
    "$PROGRAM" >>"$WORK/app.log" 2>&1 &
    APP_PID=$!
    wait_for has_keyboard "$CAPTION" || { fail "the compact window did not show with the keyboard"; return 1; }
    press s
    wait_for has_keyboard "$DIALOG" || { fail "S showed no open dialog with the keyboard"; return 1; }
    xdotool type --delay 30 "$file"
    press Return
    # Under load the name field's completion list may take the first Enter;
    # a user would press it again.
    if ! WAIT=10 wait_for window_gone "$DIALOG"; then
        press Return
        wait_for window_gone "$DIALOG" || { fail "the open dialog stayed after the name and Enter, twice"; return 1; }
    fi
    wait_for has_keyboard "$RESULTS" || { fail "no results window with the keyboard"; return 1; }
}

keys_list_point() {
    local info x y h
    info=$(xwininfo -id "$(window_named "$RESULTS")") || return 1
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
    # The list fills the client area; its first column is empty.
    echo "$((x + TEXT_COLUMN)) $((y + h / 2))"
}
# Half the empty column before a row's text.
TEXT_COLUMN=9

keys_ask_to_close() {
    press alt+F4
    wait_for has_keyboard Confirm || { fail "Alt+F4 on the results showed no question"; return 1; }
}

keys_answer_no() {
    press n
    wait_for ended || { fail "No on the question did not end the program"; return 1; }
    wait "$APP_PID" 2>/dev/null || fail "the program exited with status $?"
    APP_PID=
}

run_key_table "$WORK/keys.sub"
keys_stop

if ((failures)); then
    echo "$failures check(s) failed; the program's output: $(tail -n 5 "$WORK/app.log")" >&2
    exit 1
fi
echo "list keys test passed"
