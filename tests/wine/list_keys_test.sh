#!/usr/bin/env bash
# The results list's keys (tests/list_keys.txt) in the Windows program's
# real window on Wine's virtual desktop (Windows' own focus), typed on the
# X screen as a user types them: the same table the Qt program passes.
#
#   list_keys_test.sh ORBELIN.EXE WINE_SESSION_DIR
set -euo pipefail
exe=$(realpath "$1")
session=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine_session.sh"
source "$here/../e2e/list_key_table.sh"
wine_session_use "$session"
# Every wait is for a state; this is its limit, generous for a busy machine.
WAIT=${WAIT:-60}
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-keys.XXXXXX")
cd "$work"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

running() { [[ -n $WINE_DESKTOP_PID ]] && kill -0 "$WINE_DESKTOP_PID" 2>/dev/null; }
keys_stop() {
    running || return 0
    kill "$WINE_DESKTOP_PID" 2>/dev/null || true
    wait "$WINE_DESKTOP_PID" 2>/dev/null || true
    # What the desktop left behind would take the next run's keys.
    wineserver -k 2>/dev/null || true
}
trap 'keys_stop; rm -rf "$work"' EXIT

keys_show_results() {
    keys_stop
    show_compact_window "$work/wine.log" "$exe" || return 1
    press s
    wait_for caption_not_active "${COMPACT_CAPTION[@]}" || { fail "S showed no open dialog"; return 1; }
    xdotool type --delay 30 "$(windows_path "$1")"
    press Return
    wait_for silver_at 200 300 || { fail "no results after a run"; return 1; }
    wait_for caption_active "${RESULTS_CAPTION[@]}" || { fail "the results window is not the active one"; return 1; }
}

# The results window's client area starts 4 pixels right of its outer
# frame at 120; the list's empty column is the 18 pixels after that.
keys_list_point() { echo "133 300"; }

keys_ask_to_close() {
    press alt+F4
    wait_for caption_not_active "${RESULTS_CAPTION[@]}" || { fail "Alt+F4 on the results showed no question"; return 1; }
}

keys_answer_no() {
    press n
    wait_for wine_program_ended || { fail "No on the question did not end the program"; return 1; }
    WINE_DESKTOP_PID=
}

run_key_table "$work/keys.sub"
keys_stop

if ((failures)); then
    echo "$failures check(s) failed; Wine's output: $(tail -n 5 "$work/wine.log")" >&2
    exit 1
fi
echo "list keys test passed"
