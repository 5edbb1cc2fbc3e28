#!/usr/bin/env bash
# A DLL planted beside the program must never load. The planted OLEACC.dll
# writes a marker file when loaded; Wine is told to prefer a native
# oleacc.dll for these runs, as Windows would for a DLL that is not a
# KnownDLL. The control program (which imports oleacc.dll) must load it;
# orbelin.exe must not, through a start, a screen reader's question, an
# open dialog cancelled, and a run through the dialog.
#
#   dll_planting_test.sh ORBELIN.EXE PLANTED.DLL CONTROL.EXE WINE_SESSION_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine_session.sh"
wine_session_use "$4"
# Every wait is for a state; this is its limit, generous for a busy machine.
WAIT=${WAIT:-60}
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-planting.XXXXXX")
cleanup() {
    if [[ -n $WINE_DESKTOP_PID ]]; then kill "$WINE_DESKTOP_PID" 2>/dev/null || true; fi
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$1" "$work/orbelin.exe"
cp "$2" "$work/OLEACC.dll"
cp "$3" "$work/control.exe"
windows_path() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;oleacc=n,b"
export ORBELIN_PLANTED_MARKER
ORBELIN_PLANTED_MARKER=$(windows_path "$work/marker")
# From another folder: the planted DLL is reachable only as the program's neighbour.
cd /

wine "$work/control.exe" >/dev/null 2>&1 || true
if [[ ! -e $work/marker ]]; then
    echo "FAIL: the control program did not load the planted DLL: this test cannot see planting" >&2
    exit 1
fi
rm "$work/marker"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
running() { kill -0 "$WINE_DESKTOP_PID" 2>/dev/null; }
stopped() { ! running; }
pixel_is() { [[ $(python3 "$here/grab_screen.py" --pixel "$1" "$2") == "192 192 192" ]]; }

start_on_desktop "$work/wine.log" "$work/orbelin.exe" || fail "Wine's desktop did not come up"
wait_for pixel_is 512 384 || fail "the window did not show"
wait_for caption_active "${COMPACT_CAPTION[@]}" || fail "the window is not the active one"
xdotool mousemove 512 400
[[ -e $work/marker ]] && fail "the planted DLL loaded at start"
# A screen reader asks the list and the gauge: oleacc.dll loads now.
# On the program's desktop, where its windows are; Wine's explorer returns
# at once, so the asker says when it is done.
ORBELIN_PLANTED_MARKER=$(windows_path "$work/screen-reader-marker") \
    wine explorer /desktop=orbelin,1024x768 "$work/control.exe" ask "$(windows_path "$work/asked")" >/dev/null 2>&1 || true
asked() { [[ -e $work/asked ]]; }
wait_for asked || fail "the screen reader did not finish asking"
[[ -e $work/marker ]] && fail "the planted DLL loaded when a screen reader asked"
press s
wait_for caption_not_active "${COMPACT_CAPTION[@]}" || fail "S showed no open dialog"
press Escape
wait_for caption_active "${COMPACT_CAPTION[@]}" || fail "Escape did not close the open dialog"
[[ -e $work/marker ]] && fail "the planted DLL loaded with the open dialog"
printf '{1}{2}a\r\n' >"$work/film.sub"
press s
wait_for caption_not_active "${COMPACT_CAPTION[@]}" || fail "S showed no open dialog"
xdotool type --delay 30 "$(windows_path "$work/film.sub")"
press Return
wait_for pixel_is 200 300 || fail "no results after a run"
wait_for caption_active "${RESULTS_CAPTION[@]}" || fail "the results window is not the active one"
press alt+F4
wait_for caption_not_active "${RESULTS_CAPTION[@]}" || fail "Alt+F4 showed no question"
press n
wait_for stopped || fail "the program did not end"
[[ -e $work/marker ]] && fail "the planted DLL loaded during a run"
((failures == 0)) || exit 1
echo "no planted DLL loaded"
