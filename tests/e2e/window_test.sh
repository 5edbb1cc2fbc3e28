#!/usr/bin/env bash
# Drives Orbelin in a real X session: a private Xvfb screen managed by
# openbox, keys sent with xdotool, geometry read back from the X server.
#
#   window_test.sh PROGRAM GRAB_SCREEN SCREENSHOT_DIR
#
# Prints a PASS or FAIL line for every check and exits non-zero on any FAIL.
set -euo pipefail

if [[ $# -ne 3 ]]; then
    echo "usage: $0 PROGRAM GRAB_SCREEN SCREENSHOT_DIR" >&2
    exit 2
fi
PROGRAM=$1
GRAB=$2
SHOTS=$3

# Generous, for a loaded two-core machine; nothing here measures speed.
WAIT=20
SCREEN_W=1024
SCREEN_H=768

FAILURES=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
info() { echo "      $*"; }

# A missing tool is a broken test machine, not a reason to skip.
missing=0
for tool_and_package in Xvfb:xvfb openbox:openbox xdotool:xdotool xclip:xclip \
                        xwininfo:x11-utils xprop:x11-utils cmp:diffutils timeout:coreutils; do
    tool=${tool_and_package%%:*}
    package=${tool_and_package#*:}
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: '$tool' is not installed (Debian package: $package)"
        missing=1
    fi
done
for file in "$PROGRAM" "$GRAB"; do
    if [[ ! -x $file ]]; then
        echo "FAIL: '$file' is not an executable"
        missing=1
    fi
done
if ((missing)); then exit 1; fi

mkdir -p "$SHOTS"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-e2e.XXXXXX")
XVFB_PID=
WM_PID=
APP_PID=

stop_pid() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    stop_pid "$APP_PID"
    stop_pid "$WM_PID"
    stop_pid "$XVFB_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Nothing of the user's settings or session may leak in, nor anything out.
mkdir -p "$WORK/home" "$WORK/config" "$WORK/cache" "$WORK/data" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache
export XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/runtime
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER XAUTHORITY
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
unset QT_FONT_DPI QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb

# ---------------------------------------------------------------- helpers --

# Runs "$@" until it succeeds or WAIT seconds pass.
wait_for() {
    local deadline=$((SECONDS + WAIT))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# The first visible window whose title matches the extended regex $1.
find_window() {
    { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -n 1
}

window_shown() { [[ -n $(find_window "$1") ]]; }
window_gone() { [[ -z $(find_window "$1") ]]; }

clipboard_is() { [[ $(timeout 10 xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }

has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

# Prints the outer frame of window $1 as "x y w h": the client area as the
# X server places it, grown by the frame extents the window manager set.
outer_geometry() {
    local win=$1 info extents x y w h
    info=$(xwininfo -id "$win" 2>/dev/null) || return 1
    extents=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
    [[ $extents == *=* ]] || return 1
    extents=${extents#*= }
    local left right top bottom
    IFS=', ' read -r left right top bottom <<<"$extents"
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
    h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

frame_extents_known() {
    [[ $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) == *=* ]]
}

# Waits until window $1's outer frame is "$2" (x y w h); a frame that is
# still being settled by the window manager gets its time.
geometry_is() { [[ $(outer_geometry "$1") == "$2" ]]; }

check_geometry() {
    local win=$1 what=$2 x=$3 y=$4 w=$5 h=$6 seen sx sy sw sh
    wait_for geometry_is "$win" "$x $y $w $h" || true
    seen=$(outer_geometry "$win" || echo "? ? ? ?")
    read -r sx sy sw sh <<<"$seen"
    if [[ "$sw $sh" == "$w $h" ]]; then
        pass "$what: outer frame is ${w}x${h}"
    else
        fail "$what: outer frame is ${sw}x${sh}, expected ${w}x${h}"
    fi
    if [[ "$sx $sy" == "$x $y" ]]; then
        pass "$what: outer frame's top-left is at ($x,$y)"
    else
        fail "$what: outer frame's top-left is at ($sx,$sy), expected ($x,$y)"
    fi
}

# Checks that window $1's outer frame sits where its own size puts it: by
# "third" (centred across, a third of the way down) or "centre".
frame_placed() {
    local win=$1 how=$2 x y w h ex ey
    read -r x y w h <<<"$(outer_geometry "$win" || echo "? ? 0 0")"
    if [[ $how == third ]]; then
        ex=$(((SCREEN_W - w) / 2)) ey=$(((SCREEN_H - h) / 3))
    else  # the frame's centre on the screen's centre, as Qt's QRect::moveCenter puts it
        ex=$(((SCREEN_W - 1) / 2 - (w - 1) / 2)) ey=$(((SCREEN_H - 1) / 2 - (h - 1) / 2))
    fi
    [[ "$x $y" == "$ex $ey" ]]
}

check_placement() {
    local win=$1 what=$2 how=$3
    if wait_for frame_placed "$win" "$how"; then
        pass "$what: placed by its outer frame ($how)"
    else
        fail "$what: outer frame at $(outer_geometry "$win" || echo '?'), not placed by its frame ($how)"
    fi
}

# Saves window $1 with a small margin of its surroundings to $2.
screenshot() {
    local win=$1 out=$2 margin=10 x y w h
    if ! read -r x y w h < <(outer_geometry "$win"); then
        fail "screenshot $(basename "$out"): window $win has no geometry"
        return 0
    fi
    if timeout 60 "$GRAB" "$out" "$((x - margin)),$((y - margin)),$((w + 2 * margin)),$((h + 2 * margin))" \
        2>"$WORK/grab.log"; then
        info "screenshot saved: $out"
    else
        fail "screenshot $(basename "$out") could not be taken: $(tail -n 1 "$WORK/grab.log")"
    fi
}

# The program's exit is watched without reaping it, so its status stays
# available to `wait`.
app_running() {
    [[ -n $APP_PID ]] && kill -0 "$APP_PID" 2>/dev/null &&
        [[ $(awk '{print $3}' "/proc/$APP_PID/stat" 2>/dev/null) != Z ]]
}
app_exited() { ! app_running; }

start_app() {
    "$PROGRAM" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
}

# Sets APP_STATUS to the program's exit status, once it has exited.
APP_STATUS=
collect_status() {
    APP_STATUS=0
    wait "$APP_PID" || APP_STATUS=$?
    APP_PID=
}

stop_app() {
    stop_pid "$APP_PID"
    APP_PID=
}

# Window managers bind Alt+F4 on the root window, so the key goes through
# the keyboard, not to the window.
close_focused() { xdotool key alt+F4; }

# ------------------------------------------------------------ the display --

start_display() {
    local n
    for n in $(seq 90 189); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        # Without -noreset the server restarts whenever its last client leaves,
        # refusing connections meanwhile.
        Xvfb ":$n" -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        # Another server may have taken the number meanwhile: ours owns the lock.
        local deadline=$((SECONDS + WAIT))
        while kill -0 "$XVFB_PID" 2>/dev/null && ((SECONDS < deadline)); do
            if [[ $(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock") == "$XVFB_PID" ]] &&
                DISPLAY=":$n" xprop -root >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        stop_pid "$XVFB_PID"
        XVFB_PID=
    done
    return 1
}

wm_ready() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
wm_ready_or_gone() { wm_ready || ! kill -0 "$WM_PID" 2>/dev/null; }

start_wm() {
    # Only what the test relies on: Alt+F4 closes, new windows get the focus,
    # and a common look for the screenshots.
    cat >"$WORK/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>sans</name><size>8</size><weight>bold</weight></font>
    <font place="InactiveWindow"><name>sans</name><size>8</size><weight>bold</weight></font>
  </theme>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse></mouse>
</openbox_config>
EOF
    openbox --sm-disable --config-file "$WORK/rc.xml" >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    wait_for wm_ready_or_gone && wm_ready
}

# ------------------------------------------------------------- scenarios --

MAIN_TITLE='^Orbelin 1\.0$'
DIALOG_TITLE='^Deschide fiserul Subtitrat\.\.\.\.$'
CONFIRM_TITLE='^Confirm$'

# Whether a window may be maximized: the window manager's own verdict if it
# withholds the action, else what the program asked for in its MOTIF hints.
check_no_maximize() {
    local win=$1 actions motif
    actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
    info "allowed actions: ${actions#*= }"
    if [[ $actions == *=* && $actions != *_NET_WM_ACTION_MAXIMIZE_HORZ* && $actions != *_NET_WM_ACTION_MAXIMIZE_VERT* ]]; then
        pass "compact window: the window manager offers no maximize"
        return
    fi
    motif=$(xprop -id "$win" _MOTIF_WM_HINTS 2>/dev/null || true)
    info "MOTIF hints: ${motif#*= }"
    if [[ $motif != *=* ]]; then
        fail "compact window: maximize is allowed and no MOTIF hints forbid it"
        return
    fi
    local flags functions decorations
    IFS=', ' read -r flags functions decorations _ <<<"${motif#*= }"
    # Bit 0 of a field means "all but those listed"; 0x10 and 0x40 are the
    # maximize function and its button.
    local function_ok=0 button_ok=0
    if ((flags & 1)); then
        if ((functions & 1)); then ((functions & 0x10)) && function_ok=1; else ((functions & 0x10)) || function_ok=1; fi
    fi
    if ((flags & 2)); then
        if ((decorations & 1)); then ((decorations & 0x40)) && button_ok=1; else ((decorations & 0x40)) || button_ok=1; fi
    fi
    if ((function_ok && button_ok)); then
        pass "compact window: asks for no maximize function and no maximize button"
    else
        fail "compact window: maximize is not ruled out (MOTIF hints: ${motif#*= })"
    fi
}

# Waits for window $1 to take the keyboard focus, reporting $2 if it doesn't.
expect_focus() {
    if wait_for has_focus "$1"; then return 0; fi
    fail "$2 (focus is on $(xdotool getwindowfocus 2>/dev/null || echo none))"
    return 1
}

# Presses KEY ($1) and waits for the file dialog to appear with the focus;
# leaves its window id in DIALOG. $2 names the step in the messages. (Not
# run in a subshell, so its PASS and FAIL lines count.)
DIALOG=
open_dialog_with() {
    local key=$1 what=$2
    xdotool key "$key"
    if ! wait_for window_shown "$DIALOG_TITLE"; then
        fail "$what did not open the file dialog"
        return 1
    fi
    pass "$what opens the file dialog"
    DIALOG=$(find_window "$DIALOG_TITLE")
    expect_focus "$DIALOG" "file dialog: never got the keyboard focus"
}

scenario_compact() {
    echo "--- compact window"
    start_app
    if ! wait_for window_shown "$MAIN_TITLE"; then
        fail "compact window: no window titled 'Orbelin 1.0' appeared"
        stop_app
        return
    fi
    local win
    win=$(find_window "$MAIN_TITLE")
    pass "compact window: 'Orbelin 1.0' is shown"
    if ! wait_for frame_extents_known "$win"; then
        fail "compact window: the window manager never framed it"
        stop_app
        return
    fi
    info "frame extents (left, right, top, bottom): $(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //')"
    info "client area: $(xwininfo -id "$win" | awk '/-geometry/ {print $2}')"
    check_geometry "$win" "compact window" $(((SCREEN_W - 353) / 2)) $(((SCREEN_H - 49) / 2)) 353 49
    check_no_maximize "$win"

    expect_focus "$win" "compact window: never got the keyboard focus" || { stop_app; return; }
    pass "compact window has the keyboard focus"

    open_dialog_with s "S" || { stop_app; return; }
    xdotool key Escape
    if wait_for window_gone "$DIALOG_TITLE"; then
        pass "Escape closes the file dialog"
    else
        fail "Escape did not close the file dialog"
        stop_app
        return
    fi

    # Start keeps the focus, so Enter opens the dialog again.
    expect_focus "$win" "compact window: the focus did not come back after the dialog" || { stop_app; return; }
    if open_dialog_with Return "Enter (again)"; then
        xdotool key Escape
        wait_for window_gone "$DIALOG_TITLE" || { fail "Escape did not close the file dialog"; stop_app; return; }
    else
        stop_app
        return
    fi

    expect_focus "$win" "compact window: the focus did not come back after the dialog" || { stop_app; return; }
    screenshot "$win" "$SHOTS/compact.png"

    close_focused
    local asked=0
    local deadline=$((SECONDS + WAIT))
    while app_running && ((SECONDS < deadline)); do
        if window_shown "$CONFIRM_TITLE"; then
            asked=1
            break
        fi
        sleep 0.1
    done
    if ((asked)); then
        fail "closing before any run asked 'Confirm'"
        stop_app
        return
    fi
    if app_running; then
        fail "Alt+F4 did not close the compact window"
        stop_app
        return
    fi
    collect_status
    if [[ $APP_STATUS == 0 ]]; then
        pass "closing the compact window exits with code 0, without a question"
    else
        fail "closing the compact window exited with code $APP_STATUS"
    fi
}

scenario_whole_run() {
    echo "--- open, clean, save"
    local dir=$WORK/films
    mkdir -p "$dir"
    local input=$dir/film.sub output=$dir/film.sub.clean expected=$WORK/expected.clean
    # CR LF and LF breaks, a line with no codes, UTF-8, and a last line with
    # no break at all.
    printf '{1025}{1090}Good evening.\r\n{1100}{1150}How are you?\n%s\r\n{9}{10}Bun\xc4\x83 seara\r\n{5}{6}end' \
        'A line without codes' >"$input"
    printf 'Good evening.\r\nHow are you?\r\nA line without codes\r\nBun\xc4\x83 seara\r\nend\r\n' >"$expected"

    start_app
    if ! wait_for window_shown "$MAIN_TITLE"; then
        fail "whole run: no window titled 'Orbelin 1.0' appeared"
        stop_app
        return
    fi
    local win
    win=$(find_window "$MAIN_TITLE")
    expect_focus "$win" "whole run: the window never got the keyboard focus" || { stop_app; return; }
    open_dialog_with s "whole run: S" || { stop_app; return; }
    check_placement "$DIALOG" "file dialog" third
    xdotool type --delay 30 "$input"
    xdotool key Return
    if wait_for window_gone "$DIALOG_TITLE"; then
        pass "typing the path and Enter closes the file dialog"
    else
        fail "the file dialog stayed after typing the path and Enter"
        stop_app
        return
    fi

    if wait_for window_shown '^film\.sub - Orbelin 1\.0$'; then
        pass "the caption becomes 'film.sub - Orbelin 1.0'"
    else
        fail "the caption is '$(xdotool getwindowname "$win" 2>/dev/null)', expected 'film.sub - Orbelin 1.0'"
        stop_app
        return
    fi
    check_geometry "$win" "results window" 120 75 550 400

    if wait_for clipboard_is '{6}'; then
        pass "the clipboard holds '{6}'"
    else
        fail "the clipboard holds '$(timeout 10 xclip -o -selection clipboard 2>/dev/null || true)', expected '{6}'"
    fi
    screenshot "$win" "$SHOTS/results.png"

    # Cancel first: nothing is saved and the window stays.
    expect_focus "$win" "results window: lost the keyboard focus" || { stop_app; return; }
    close_focused
    if ! wait_for window_shown "$CONFIRM_TITLE"; then
        fail "closing the results window did not ask 'Confirm'"
        stop_app
        return
    fi
    pass "closing the results window asks 'Confirm'"
    local box
    box=$(find_window "$CONFIRM_TITLE")
    expect_focus "$box" "Confirm: never got the keyboard focus" || { stop_app; return; }
    check_placement "$box" "Confirm" centre
    screenshot "$box" "$SHOTS/confirm.png"
    xdotool key Escape
    if ! wait_for window_gone "$CONFIRM_TITLE"; then
        fail "Escape did not close 'Confirm'"
        stop_app
        return
    fi
    if expect_focus "$win" "after Escape in 'Confirm' the results window did not get the focus back" &&
        app_running && window_shown '^film\.sub - Orbelin 1\.0$'; then
        pass "Escape in 'Confirm' keeps the window open"
    else
        app_running || fail "Escape in 'Confirm' ended the program"
        stop_app
        return
    fi
    if [[ -e $output ]]; then
        fail "Escape in 'Confirm' still wrote $(basename "$output")"
    else
        pass "Escape in 'Confirm' writes nothing"
    fi

    # Then Enter, the default answer: saved, and the program ends.
    close_focused
    if ! wait_for window_shown "$CONFIRM_TITLE"; then
        fail "closing the window again did not ask 'Confirm'"
        stop_app
        return
    fi
    box=$(find_window "$CONFIRM_TITLE")
    expect_focus "$box" "Confirm: never got the keyboard focus" || { stop_app; return; }
    xdotool key Return
    if ! wait_for app_exited; then
        fail "Enter in 'Confirm' did not end the program"
        stop_app
        return
    fi
    collect_status
    if [[ $APP_STATUS == 0 ]]; then
        pass "Enter in 'Confirm' exits with code 0"
    else
        fail "Enter in 'Confirm' exited with code $APP_STATUS"
    fi
    if [[ ! -e $output ]]; then
        fail "nothing was saved to $(basename "$output")"
    elif cmp "$expected" "$output"; then
        pass "$(basename "$output") holds the cleaned lines, each ended by CR LF"
    else
        fail "$(basename "$output") differs from the expected bytes"
        info "expected: $(od -An -c "$expected" | tr -s ' ' | tr -d '\n')"
        info "saved:    $(od -An -c "$output" | tr -s ' ' | tr -d '\n')"
    fi
}

# ------------------------------------------------------------------ main --

if ! start_display; then
    echo "FAIL: no X display could be started (Xvfb log: $(tail -n 3 "$WORK/xvfb.log" 2>/dev/null))"
    exit 1
fi
if ! start_wm; then
    echo "FAIL: openbox did not start managing windows on $DISPLAY (log: $(tail -n 3 "$WORK/openbox.log"))"
    exit 1
fi
echo "X display $DISPLAY, ${SCREEN_W}x${SCREEN_H}, managed by openbox"

scenario_compact || true
stop_app
scenario_whole_run || true
stop_app

if [[ -s $WORK/app.log ]]; then
    info "program output (last run):"
    sed 's/^/        /' "$WORK/app.log" | grep -v 'XDG_RUNTIME_DIR' || true
fi
if ((FAILURES)); then
    echo "window_test: $FAILURES check(s) failed"
    exit 1
fi
echo "window_test: all checks passed"
