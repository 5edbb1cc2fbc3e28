#!/usr/bin/env bash
# The Windows program's real window under Wine, on Wine's virtual desktop
# (Windows' own frames and focus), driven by keys sent to the X screen as a
# user would type them: Start by each of its keys, a run through the real
# open dialog, the question's keys, the clipboard after a run as X sees it.
# Then under openbox, where each window is an X window the window manager
# frames: the compact window's fixed size, and the keyboard after the
# window manager minimizes the program and brings it back.
# Screenshots of each state go into the folder given.
#
#   window_test.sh ORBELIN.EXE WINE_SESSION_DIR SCREENSHOT_DIR CAPTION
#
# CAPTION is the compact window's title as the build made it.
set -euo pipefail
exe=$(realpath "$1")
session=$2
shots=$3
caption=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine_session.sh"
wine_session_use "$session"
# Every wait is for a state; this is its limit, generous for a busy machine.
WAIT=${WAIT:-60}
mkdir -p "$shots"
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-window-test.XXXXXX")
WM_PID=
stop_wm() {
    [[ -n $WM_PID ]] || return 0
    kill "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
    WM_PID=
}
trap 'stop_program; stop_wm; rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The desktop's launcher lives as long as the program on it.
running() { [[ -n $WINE_DESKTOP_PID ]] && kill -0 "$WINE_DESKTOP_PID" 2>/dev/null; }
stopped() { ! running; }

stop_program() {
    running || return 0
    kill "$WINE_DESKTOP_PID" 2>/dev/null || true
    wait_for stopped || echo "      Wine's desktop did not end on SIGTERM; wineserver -k ends it"
    # What the desktop left behind would take the next run's keys.
    wineserver -k 2>/dev/null || true
}

# Starts the program alone on a fresh virtual desktop and waits for its window.
start_program() {
    stop_program
    local up=0
    cd "$work"
    start_on_desktop "$work/wine.log" "$exe" && up=1
    cd - >/dev/null
    ((up)) || { fail "Wine's desktop did not come up (its window never showed)"; return 1; }
    # Up when the gauge's silver shows at the middle of the desktop, where
    # the compact window is centred, and its caption shows it active.
    wait_for compact_window_shown || { fail "the compact window did not show"; return 1; }
    wait_for caption_active "${COMPACT_CAPTION[@]}" || { fail "the compact window is not the active one"; return 1; }
    # The X focus follows the pointer onto the desktop's window.
    xdotool mousemove 512 400
}

results_shown() { [[ $(python3 "$here/grab_screen.py" --pixel 200 300) == "192 192 192" ]]; }
compact_window_shown() { [[ $(python3 "$here/grab_screen.py" --pixel 512 384) == "192 192 192" ]]; }

# shot NAME [X Y W H]: the screen, or only that area of it.
shot() { python3 "$here/grab_screen.py" "$shots/$1.png" "${@:2}" || true; }

# The program ended by itself within WAIT seconds.
ends() { wait_for stopped; }

# run_with START_KEYS FILE: starts a run by the given keys and opens FILE
# through the real dialog, typed into its name field.
run_with() {
    local start_keys=$1 file=$2
    press $start_keys
    wait_for caption_not_active "${COMPACT_CAPTION[@]}" || fail "$start_keys showed no open dialog"
    shot "dialog-$3"
    xdotool type --delay 30 "$(windows_path "$file")"
    press Return
    # The results window (550 x 400 at 120, 75) shows its silver list where
    # the desktop was.
    wait_for results_shown || fail "no results window after starting with $start_keys"
    wait_for caption_active "${RESULTS_CAPTION[@]}" || fail "the results window is not the active one"
}

# ask_question KEYS: keys on the results window that must bring the question
# up in front of it; answer_keeps_window KEYS: keys on the question that
# must close it and leave the results window active.
ask_question() {
    press "$@"
    wait_for caption_not_active "${RESULTS_CAPTION[@]}" || fail "$* on the results showed no question"
}
answer_keeps_window() {
    press "$@"
    wait_for caption_active "${RESULTS_CAPTION[@]}" || fail "$* on the question did not leave the results window active"
}

subtitle=$'{1}{2}Good evening.\r\n{3}{4}How are you?\n{5}{6}Bye.'
printf 'Good evening.\r\nHow are you?\r\nBye.\r\n' >"$work/expected"

# 1. S starts; Enter answers Yes: the exact bytes are saved and the program ends.
printf '%s' "$subtitle" >"$work/one.sub"
start_program
shot compact
# The README's pictures: the window alone, centred on the 1024 x 768
# desktop at start and at 120, 75 with the question over it after a run.
shot window-compact 325 349 373 69
run_with s "$work/one.sub" s
shot results
shot window-results 110 65 570 420
ask_question alt+F4
shot question
shot window-question 110 65 590 420
press Return
ends || fail "Enter (Yes) did not end the program"
cmp -s "$work/expected" "$work/one.sub.clean" ||
    fail "Yes did not save the cleaned lines exactly: $(od -c "$work/one.sub.clean" 2>&1 | head -3)"

# 2. Alt+S starts; Escape keeps the window; then N ends without saving.
printf '%s' "$subtitle" >"$work/two.sub"
start_program
run_with alt+s "$work/two.sub" alt-s
ask_question alt+F4
answer_keeps_window Escape
running || fail "Escape ended the program"
[[ ! -e $work/two.sub.clean ]] || fail "Escape saved"
shot after-escape
ask_question alt+F4
press n
ends || fail "No did not end the program"
[[ ! -e $work/two.sub.clean ]] || fail "No saved"

# 3. Enter starts (Start has the focus); the clipboard holds the last piece cut.
printf '%s' "$subtitle" >"$work/three.sub"
start_program
run_with Return "$work/three.sub" enter
# The clipboard crosses from Wine to X a moment after it is set.
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
clipboard_is() { [[ $(clipboard) == "$1" ]]; }
wait_for clipboard_is "{6}" || fail "the clipboard holds \"$(clipboard)\", not {6}"
# Tab reaches the list; the first Down selects the current (first) row, the
# second the next one; Ctrl+C copies it. The keys are taken in order.
press Tab Down Down ctrl+c
wait_for clipboard_is "How are you?" ||
    fail "Tab, Down, Ctrl+C put \"$(clipboard)\" on the clipboard, not the second line"
ask_question alt+F4
press n
ends || fail "No did not end the program after the Enter run"

# 4. Space starts; closing before the question is answered by the box's own close keeps the window.
printf '%s' "$subtitle" >"$work/four.sub"
start_program
run_with space "$work/four.sub" space
ask_question alt+F4
answer_keeps_window alt+F4 # closes the question itself: counts as Cancel
running || fail "closing the question ended the program"
ask_question alt+F4
press Return
ends || fail "Yes after a cancelled question did not end the program"
cmp -s "$work/expected" "$work/four.sub.clean" || fail "Yes did not save after Space start"

# 5. Closing before any run ends the program with no question.
start_program
press alt+F4
ends || fail "closing the compact window did not end the program"

# 6. Under openbox. The form's X window is its client area; the application's
# window, of no size, is the one the window manager lists (its taskbar entry).
wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
    [[ -n $check ]] && [[ $(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"$check"* ]]
}
wm_ready_or_gone() { wm_ready || ! kill -0 "$WM_PID" 2>/dev/null; }
start_openbox() {
    # Super+M maximizes, as the title bar's button or a double-click on it would.
    cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
    <keybind key="W-m"><action name="ToggleMaximize"/></keybind>
  </keyboard>
</openbox_config>
XML
    openbox --sm-disable --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
    WM_PID=$!
    wait_for wm_ready_or_gone && wm_ready
}
# The one visible window of that exact name.
window_named() { { xdotool search --onlyvisible --name "$(title_pattern "$1")" 2>/dev/null || true; } | head -n 1; }
window_shown() { [[ -n $(window_named "$1") ]]; }
active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{print $NF}'; }
is_active() { [[ $(printf '0x%x' "$1") == "$(active_window)" ]]; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
hidden() { ! viewable "$1"; }
size_of() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
focus_report() {
    echo "the active window is $(active_window), the focus on $(xdotool getwindowfocus 2>/dev/null)," \
        "the form's state: $(xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed 's/.*= *//')"
}
# click_title WINDOW: a click in the middle of the window manager's title bar.
click_title() {
    local info x y w top
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
    top=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | awk -F', ' '{print $3}')
    [[ -n $top ]] && ((top > 0)) || return 1
    xdotool mousemove $((x + w / 2)) $((y - top / 2)) click 1
    xdotool mousemove "${AWAY[@]}"
}
# Where the pointer rests: on no window, as when it is on the taskbar.
AWAY=(1270 1010)
# minimize_and_restore WINDOW APPLICATION HOW: the window manager minimizes
# the form; once the program shows minimized (its listed window iconic, as
# a taskbar shows it), it is brought back by that window, as a taskbar
# click does; the form must be active again. Wine 8 gives the keyboard to
# the form before the window manager has mapped it again, which X refuses;
# now and then (about one restore in twenty on a loaded machine) it then
# comes back without it, and a user clicks its title bar: so does the test,
# and says so.
RESTORES_CLICKED=0
minimize_and_restore() {
    xdotool windowminimize "$1"
    wait_for hidden "$1" || fail "the window manager did not minimize the form ($3)"
    wait_for iconic "$2" || fail "the program does not show minimized ($3)"
    xdotool windowactivate "$2" 2>/dev/null || true  # its complaints about desktops are not failures
    wait_for viewable "$1" || fail "the form did not come back ($3)"
    if ! WAIT=10 wait_for is_active "$1"; then
        echo "      the form came back without the keyboard ($3: $(focus_report "$1")); a click on its title bar" >&2
        RESTORES_CLICKED=$((RESTORES_CLICKED + 1))
        click_title "$1" || fail "no title bar to click ($3)"
        wait_for is_active "$1" || fail "the form is not active after the restore, nor after a click on its title bar ($3)"
    fi
}

printf '%s' "$subtitle" >"$work/six.sub"
stop_program
if ! start_openbox; then
    fail "openbox did not start ($(tail -n 2 "$work/openbox.log"))"
else
    (cd "$work" && exec wine "$exe" </dev/null >>"$work/wine.log" 2>&1) &
    WINE_DESKTOP_PID=$!
    if ! wait_for window_shown "$caption"; then
        fail "no compact window under openbox"
    else
        form=$(window_named "$caption")
        app=$(window_named "Orbelin")
        wait_for is_active "$form" || fail "the compact window is not active under openbox"
        xdotool mousemove "${AWAY[@]}"
        compact_size=$(size_of "$form")
        press super+m
        sleep 1 # a maximize would be done by now; nothing else to wait for
        [[ $(size_of "$form") == "$compact_size" ]] ||
            fail "the compact window took the window manager's maximize: $compact_size became $(size_of "$form")"
        hints=$(xprop -id "$form" WM_NORMAL_HINTS)
        [[ $hints == *"minimum size: ${compact_size/x/ by }"* && $hints == *"maximum size: ${compact_size/x/ by }"* ]] ||
            fail "the window manager may resize the compact window: $hints"
        minimize_and_restore "$form" "$app" "before a run"
        press s
        wait_for window_shown "Deschide fiserul Subtitrat...." || fail "S after the restore showed no open dialog"
        xdotool type --delay 30 "$(windows_path "$work/six.sub")"
        press Return
        wait_for window_shown "six.sub - $caption" || fail "no results window under openbox"
        results=$(window_named "six.sub - $caption")
        wait_for is_active "$results" || fail "the results window is not active under openbox"
        press Tab Down Down ctrl+c
        wait_for clipboard_is "How are you?" || fail "under openbox Tab, Down, Ctrl+C copied \"$(clipboard)\""
        for round in 1 2 3; do
            minimize_and_restore "$results" "$app" "after a run, round $round"
            # Down moves on from the second line to the last, Up back again.
            if ((round % 2)); then keys=(Down ctrl+c) expected="Bye."; else keys=(Up ctrl+c) expected="How are you?"; fi
            # A copy left from before must not pass for this one.
            printf 'nothing copied' | xclip -selection clipboard
            press "${keys[@]}"
            wait_for clipboard_is "$expected" ||
                fail "after restore $round ${keys[*]} copied \"$(clipboard)\", not \"$expected\": no keyboard"
        done
        shot openbox-results
        press alt+F4
        wait_for window_shown "Confirm" || fail "Alt+F4 under openbox showed no question"
        press n
        wait_for stopped || fail "No under openbox did not end the program"
    fi
fi
stop_program
stop_wm
echo "restores under openbox that needed a click on the title bar: $RESTORES_CLICKED of 4"

if ((failures)); then
    echo "$failures check(s) failed; screenshots in $shots, Wine's output in $work/wine.log" >&2
    cp "$work/wine.log" "$shots/" 2>/dev/null || true
    exit 1
fi
echo "window test passed; screenshots in $shots"
