#!/usr/bin/env bash
# Drives Orbelin in a real X session: one private Xvfb screen, managed in
# turn by openbox, xfwm4 (Xfce's window manager), metacity (GNOME's classic
# one), kwin (KDE's, with its Breeze frame) and by no window manager at all;
# keys and mouse sent with xdotool, geometry read back from the X server.
# Then weston, a Wayland compositor, nested on the same screen with its X
# server (XWayland), and a Wayland session that has none.
#
#   window_test.sh PROGRAM GRAB_SCREEN SCREENSHOT_DIR CAPTION
#
# CAPTION is the compact window's title as the build made it ("Orbelin" and
# the version).
#
# ORBELIN_TEST_DISPLAYS=FIRST-LAST picks the X display numbers to try (the
# first free one is taken); ORBELIN_TEST_WMS limits the window managers
# (set but empty: none, only weston).
# Prints a PASS or FAIL line for every check and exits non-zero on any FAIL.
set -euo pipefail

if [[ $# -ne 4 ]]; then
    echo "usage: $0 PROGRAM GRAB_SCREEN SCREENSHOT_DIR CAPTION" >&2
    exit 2
fi
PROGRAM=$1
GRAB=$2
SHOTS=$3
CAPTION=$4

# Every wait is for a state, never for a time; this is only its limit,
# generous for a loaded two-core machine: nothing here measures speed.
WAIT=60
SCREEN_W=1024
SCREEN_H=768

FAILURES=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
info() { echo "      $*"; }

# A missing tool is a broken test machine, not a reason to skip.
missing=0
for tool_and_package in Xvfb:xvfb openbox:openbox xfwm4:xfwm4 metacity:metacity kwin_x11:kwin-x11 \
                        weston:weston Xwayland:xwayland wmctrl:wmctrl dbus-daemon:dbus-daemon \
                        xdotool:xdotool xclip:xclip xwininfo:x11-utils xprop:x11-utils cmp:diffutils \
                        timeout:coreutils; do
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
WESTON_PID=
DUMMY_PID=

# Ends a process this script started; one that does not end on SIGTERM
# within a few seconds is killed, so the test never hangs on it.
stop_pid() {
    local pid=$1 deadline=$((SECONDS + 5))
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null && [[ $(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) != Z ]] &&
        ((SECONDS < deadline)); do
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null && [[ $(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) != Z ]]; then
        echo "      process $pid did not end on SIGTERM; killed"
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    stop_pid "$APP_PID"
    stop_pid "$WM_PID"
    stop_pid "$WESTON_PID"
    stop_pid "$DUMMY_PID"
    [[ -n $BUS_PID ]] && kill "$BUS_PID" 2>/dev/null
    stop_pid "$XVFB_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
private_home "$WORK"
# No session bus: nothing may start one behind the test's back either.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-session-bus

# ---------------------------------------------------------------- helpers --

# The first visible window whose title matches the extended regex $1.
find_window() {
    { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -n 1
}

window_shown() { [[ -n $(find_window "$1") ]]; }
window_gone() { [[ -z $(find_window "$1") ]]; }

clipboard_is() { [[ $(timeout 10 xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }

has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

# The window manager now running: openbox, xfwm4, metacity or none.
WM=none

# Prints window $1's frame extents as "left right top bottom"; no window
# manager, no frame.
frame_extents() {
    local extents
    if [[ $WM == none ]]; then
        echo "0 0 0 0"
        return 0
    fi
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
    [[ $extents == *=* ]] || return 1
    tr -d ',' <<<"${extents#*= }"
}
frame_extents_known() { frame_extents "$1" >/dev/null; }

# Prints window $1's client area as "x y w h", as the X server has it.
client_geometry() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
         /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}' <<<"$info"
}

# Prints the outer frame of window $1 as "x y w h": the client area grown by
# the frame extents the window manager set.
outer_geometry() {
    local x y w h left right top bottom
    read -r left right top bottom < <(frame_extents "$1") || return 1
    read -r x y w h < <(client_geometry "$1") || return 1
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Prints, for window $1 and a designed outer size $2 x $3, the client size
# the program must keep: the outer size less the frame where the frame is no
# thicker than the designed one (4 pixels each side, 19 of caption), else
# the client area the designed frame left.
designed_client_size() {
    local left right top bottom across down
    read -r left right top bottom < <(frame_extents "$1") || return 1
    across=$((left + right)) down=$((top + bottom))
    ((across > 8)) && across=8
    ((down > 27)) && down=27
    local width=$(($2 - across)) height=$(($3 - down))
    # kwin keeps a client at least as large as its frame is thick.
    if [[ $WM == kwin ]]; then
        ((width < left + right)) && width=$((left + right))
        ((height < top + bottom)) && height=$((top + bottom))
    fi
    echo "$width $height"
}

geometry_is() { [[ $("$1" "$2") == "$3" ]]; }

# Checks window $1 ($2 names it): its client area keeps the designed size
# for an outer size of $3 x $4, and its outer frame is at ($5, $6), or
# centred on the screen when $5 is "centre".
check_placed() {
    local win=$1 what=$2 ow=$3 oh=$4 ex=$5 ey=${6:-} cw ch left right top bottom fw fh want seen
    read -r left right top bottom < <(frame_extents "$win")
    read -r cw ch < <(designed_client_size "$win" "$ow" "$oh")
    fw=$((cw + left + right)) fh=$((ch + top + bottom))
    if [[ $ex == centre ]]; then
        ex=$(((SCREEN_W - fw) / 2)) ey=$(((SCREEN_H - fh) / 2))
    fi
    want="$ex $ey $fw $fh"
    wait_for geometry_is outer_geometry "$win" "$want" || true
    seen=$(outer_geometry "$win" || echo "? ? ? ?")
    info "$what: frame extents (left right top bottom) $left $right $top $bottom, client $(client_geometry "$win")"
    if [[ $seen == "$want" ]]; then
        pass "$what: client ${cw}x${ch}, outer frame ${fw}x${fh} at ($ex,$ey)"
    else
        fail "$what: outer frame (x y w h) is $seen, expected $want (client ${cw}x${ch})"
    fi
}

# Drags window $1 by its title bar by ($2, $3), as a user would; with no
# window manager there is no title bar, and the window is moved directly.
user_move() {
    local win=$1 dx=$2 dy=$3 x y w h left right top bottom px py
    read -r x y w h < <(outer_geometry "$win")
    if [[ $WM == none ]]; then
        read -r x y _ < <(client_geometry "$win")
        xdotool windowmove "$win" $((x + dx)) $((y + dy))
        return
    fi
    read -r left right top bottom < <(frame_extents "$win")
    px=$((x + w / 2)) py=$((y + top / 2))
    xdotool mousemove "$px" "$py" mousedown 1 sleep 0.1 \
        mousemove $((px + dx / 2)) $((py + dy / 2)) sleep 0.1 \
        mousemove $((px + dx)) $((py + dy)) sleep 0.1 mouseup 1
}

# Moves window $1 ($2 names it) right after it was placed and checks that
# it stays where the user put it.
check_user_move_kept() {
    local win=$1 what=$2 before moved expected later
    before=$(client_geometry "$win")
    read -r x y w h <<<"$before"
    expected="$((x + 60)) $((y + 40)) $w $h"
    user_move "$win" 60 40
    if ! wait_for geometry_is client_geometry "$win" "$expected"; then
        fail "$what: a user's move did not take (client $(client_geometry "$win"), expected $expected)"
        return
    fi
    # Long enough for any re-fitting the program might still have pending.
    sleep 4
    later=$(client_geometry "$win")
    if [[ $later == "$expected" ]]; then
        pass "$what: a user's move right after placing is still in place 4 s later"
    else
        fail "$what: a user's move was undone: client $later, moved to $expected"
    fi
}

# Asks the window manager to maximize window $1 ($2 names it) and to make it
# full screen, and under openbox double-clicks its title bar (which
# maximizes there), and checks each time that the window keeps its normal
# geometry.
check_maximize_refused() {
    local win=$1 what=$2
    [[ $WM == none ]] && return 0
    check_no_maximize_offered "$win" "$what"
    refused "$win" "$what" "a maximize request" wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
    refused "$win" "$what" "a full-screen request" wmctrl -i -r "$win" -b add,fullscreen
    [[ $WM == openbox ]] && refused "$win" "$what" "a double-click on the title bar" double_click_title "$win"
    [[ $WM == openbox ]] && check_frame_change_followed "$win" "$what"
    return 0
}

# Under openbox, Super+D takes window $1's frame away and gives it back
# (see its rc.xml): each time the outer geometry holds, the client fills
# what the frame leaves of the designed 353 x 49 (this is the compact window).
check_frame_change_followed() {
    local win=$1 what=$2 before x y
    before=$(client_geometry "$win")
    read -r x y _ < <(outer_geometry "$win")
    xdotool key super+d
    wait_for frame_extents_are "$win" "0 0 0 0" || true
    if wait_for geometry_is outer_geometry "$win" "$x $y 353 49"; then
        pass "$what: without its frame the window keeps its outer geometry ($x $y 353 49)"
    else
        fail "$what: without its frame the window is $(outer_geometry "$win") outside, expected $x $y 353 49"
    fi
    xdotool key super+d
    if wait_for geometry_is client_geometry "$win" "$before"; then
        pass "$what: with its frame back the client is where it was ($before)"
    else
        fail "$what: with its frame back the client is $(client_geometry "$win"), was $before"
    fi
}
frame_extents_are() { [[ $(frame_extents "$1") == "$2" ]]; }

# refused WIN WHAT REQUEST COMMAND...: runs COMMAND, a request to the window
# manager, and checks window WIN is back at its normal geometry after it.
refused() {
    local win=$1 what=$2 request=$3 before
    shift 3
    before=$(client_geometry "$win")
    "$@"
    # A later request to the same window manager is handled after this one:
    # once it shows, the request before it has been handled too.
    wmctrl -i -r "$win" -b add,above
    wait_for window_state_has "$win" _NET_WM_STATE_ABOVE || true
    if wait_for normal_again "$win" "$before"; then
        pass "$what: $request leaves the normal geometry ($before)"
    else
        fail "$what: after $request the client is $(client_geometry "$win"), state $(window_state "$win"); was $before"
    fi
    wmctrl -i -r "$win" -b remove,above
    wait_for normal_again "$win" "$before" || true
}

double_click_title() {
    local x y w h left right top bottom
    read -r x y w h < <(outer_geometry "$1")
    read -r left right top bottom < <(frame_extents "$1")
    xdotool mousemove $((x + w / 2)) $((y + top / 2)) click --repeat 2 --delay 80 1
}

window_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed 's/.*= *//'; }
window_state_has() { [[ $(window_state "$1") == *"$2"* ]]; }
normal_again() {
    [[ $(client_geometry "$1") == "$2" ]] && ! window_state_has "$1" MAXIMIZED && ! window_state_has "$1" FULLSCREEN
}

check_no_maximize_offered() {
    local win=$1 what=$2 actions motif flags functions decorations
    actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
    if [[ $actions == *=* && $actions != *MAXIMIZE* ]]; then
        pass "$what: the window manager offers no maximize"
        return
    fi
    info "$WM offers maximize anyway (allowed actions: ${actions#*= })"
    # kwin draws its Maximize button whatever the hints say.
    if [[ $WM == kwin ]]; then
        fail "$what: kwin offers maximize, and draws a button for it"
        return
    fi
    motif=$(xprop -id "$win" _MOTIF_WM_HINTS 2>/dev/null || true)
    IFS=', ' read -r flags functions decorations _ <<<"${motif#*= }"
    # Bit 0 of a field means "all but those listed"; 0x10 and 0x40 are the
    # maximize function and its button.
    if [[ $motif == *=* ]] && ((flags & 1 && flags & 2)) &&
        { ((functions & 1)) && ((functions & 0x10)) || { ! ((functions & 1)) && ! ((functions & 0x10)); }; } &&
        { ((decorations & 1)) && ((decorations & 0x40)) || { ! ((decorations & 1)) && ! ((decorations & 0x40)); }; }; then
        pass "$what: its hints withhold the maximize function and button"
    else
        fail "$what: its hints do not withhold maximize (MOTIF hints: ${motif#*= })"
    fi
}

# Checks that the gauge, at (56, 0) of window $1's client area and 289 x 22,
# shows its black outline on every side: the client holds the whole row.
check_gauge_outline() {
    local win=$1 x y
    read -r x y _ < <(client_geometry "$win")
    if timeout 60 "$GRAB" --black-outline "$((x + 56)),$y,289,22" 2>"$WORK/grab.log"; then
        pass "compact window: all four sides of the gauge's black border are shown"
    else
        fail "compact window: the gauge's border is not whole: $(tail -n 1 "$WORK/grab.log")"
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

# start_app [VAR=VALUE...]: starts the program with these extra variables.
start_app() {
    env "$@" "$PROGRAM" >"$WORK/app.log" 2>&1 &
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

# Alt+F4 goes through the keyboard: a window manager takes it first where
# one runs; where none runs the program handles it itself.
close_focused() { xdotool key alt+F4; }

# ------------------------------------------------------------ the display --

start_display() { start_xvfb "${SCREEN_W}x${SCREEN_H}" "$WORK/xvfb.log"; }

# A window manager is ready once its check window exists and names itself;
# one that has ended may leave the root's property behind.
wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
    [[ -n $check ]] && [[ $(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"$check"* ]]
}
wm_ready_or_gone() { wm_ready || ! kill -0 "$WM_PID" 2>/dev/null; }

write_openbox_config() {
    # Only what the test relies on: Alt+F4 closes, Super+D takes the frame
    # away and gives it back, a double-click on the title bar maximizes, new
    # windows get the focus, and a common look for the screenshots.
    cat >"$WORK/rc.xml" <<'XML'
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
    <keybind key="W-d"><action name="ToggleDecorations"/></keybind>
  </keyboard>
  <mouse>
    <context name="Titlebar">
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
      <mousebind button="Left" action="DoubleClick"><action name="ToggleMaximize"/></mousebind>
    </context>
  </mouse>
</openbox_config>
XML
}

# start_wm NAME: starts that window manager on the display and waits until
# it manages windows; "none" leaves the display bare.
start_wm() {
    WM=$1
    case $WM in
        none) return 0 ;;
        openbox)
            write_openbox_config
            openbox --sm-disable --config-file "$WORK/rc.xml" >"$WORK/wm.log" 2>&1 &
            ;;
        xfwm4)
            # xfwm4 reads its settings through a session bus; it gets one of
            # its own, which the program does not see.
            start_session_bus || return 1
            DBUS_SESSION_BUS_ADDRESS=$(cat "$WORK/bus.address") \
                xfwm4 --compositor=off --sm-client-disable >"$WORK/wm.log" 2>&1 &
            ;;
        metacity) metacity --no-composite --sm-disable >"$WORK/wm.log" 2>&1 & ;;
        kwin)
            # kwin reads its settings, and takes Alt+F4, through a session
            # bus (kglobalaccel, started by the bus, needs DISPLAY there);
            # it is started without compositing, which Xvfb could only do
            # in software, slowly.
            start_session_bus || return 1
            DBUS_SESSION_BUS_ADDRESS=$(cat "$WORK/bus.address") KWIN_COMPOSE=N \
                kwin_x11 >"$WORK/wm.log" 2>&1 &
            ;;
        *) echo "unknown window manager $WM" >&2; return 1 ;;
    esac
    WM_PID=$!
    wait_for wm_ready_or_gone && wm_ready
}

BUS_PID=
start_session_bus() {
    [[ -n $BUS_PID ]] && return 0
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$WORK/bus.address" 4>"$WORK/bus.pid" || return 1
    BUS_PID=$(cat "$WORK/bus.pid")
}

stop_wm() {
    stop_pid "$WM_PID"
    WM_PID=
    # What a manager leaves on the root window must not fool the next one.
    local property
    for property in _NET_SUPPORTING_WM_CHECK _NET_SUPPORTED _NET_ACTIVE_WINDOW; do
        xprop -root -remove "$property" 2>/dev/null || true
    done
}

# The platform theme plugins Qt finds on this machine, by file name.
qt_platform_themes() {
    local dir
    dir=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
    { ls "$dir/platformthemes" 2>/dev/null || true; } | tr '\n' ' '
}

# The desktop each window manager stands for, as XDG_CURRENT_DESKTOP names it.
desktop_of() {
    case $1 in
        xfwm4) echo XFCE ;;
        metacity) echo GNOME ;;
        kwin) echo KDE ;;
        *) echo "" ;;
    esac
}

# ------------------------------------------------------------- scenarios --

MAIN_TITLE=$(title_pattern "$CAPTION")
RESULTS_TITLE=$(title_pattern "film.sub - $CAPTION")
DIALOG_TITLE='^Deschide fiserul Subtitrat\.\.\.\.$'
CONFIRM_TITLE='^Confirm$'

# Describes window $1 for a failure message: its id, title and class.
window_label() {
    local id=$1
    [[ -n $id && $id != none && $id != 0x0 ]] || { echo none; return 0; }
    printf '%d (0x%x) "%s" %s' "$id" "$id" "$(xdotool getwindowname "$id" 2>/dev/null)" \
        "$(xprop -id "$id" WM_CLASS 2>/dev/null | sed -n 's/.*= //p')"
}

# What the window manager did with the focus, for a failure message about
# window $1.
focus_report() {
    local active
    active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '/window id/ {print $NF}')
    echo "focus is on $(window_label "$(xdotool getwindowfocus 2>/dev/null || echo none)");" \
        "$WM's active window is $(window_label "$active"); the window's state: $(window_state "$1")"
}

# Clicks the middle of window $1's title bar, as a user gives a window the
# keyboard; without a window manager there is none to click.
click_title() {
    local x y w h left right top bottom
    [[ $WM != none ]] || return 1
    read -r x y w h < <(outer_geometry "$1") || return 1
    read -r left right top bottom < <(frame_extents "$1") || return 1
    ((top > 0)) || return 1
    xdotool mousemove $((x + w / 2)) $((y + top / 2)) click 1
}

# Waits for window $1 to take the keyboard focus, reporting $2 with what the
# window manager did if it doesn't. With --may-click (a window just shown,
# or after a request to the window manager), where the manager declines it
# at first (xfwm4 does under load, to prevent focus stealing) the test asks
# again as a user would: it clicks the title bar. Without it, the program
# itself must get the focus back (after a dialog, for one).
FOCUS_BEFORE_CLICK=10
expect_focus() {
    local win=$1 what=$2 may_click=${3:-}
    if WAIT=$FOCUS_BEFORE_CLICK wait_for has_focus "$win"; then return 0; fi
    local before
    before=$(focus_report "$win")
    if [[ $may_click == --may-click ]] && click_title "$win"; then
        if wait_for has_focus "$win"; then
            info "$what at first; $WM gave it on a click on the title bar (before the click: $before)"
            return 0
        fi
    elif wait_for has_focus "$win"; then
        return 0
    fi
    fail "$what ($(focus_report "$win"))"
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
    expect_focus "$DIALOG" "file dialog: never got the keyboard focus" --may-click
}

# Waits for the main window; leaves its id in MAIN.
MAIN=
await_main_window() {
    if ! wait_for window_shown "$MAIN_TITLE"; then
        fail "$1: no window titled '$CAPTION' appeared"
        return 1
    fi
    MAIN=$(find_window "$MAIN_TITLE")
    if ! wait_for frame_extents_known "$MAIN"; then
        fail "$1: $WM never framed the window"
        return 1
    fi
    expect_focus "$MAIN" "$1: the window never got the keyboard focus" --may-click
}

scenario_compact() {
    echo "--- compact window"
    start_app
    await_main_window "compact window" || return
    pass "compact window: '$CAPTION' is shown and has the keyboard focus"
    check_placed "$MAIN" "compact window" 353 49 centre
    check_gauge_outline "$MAIN"
    screenshot "$MAIN" "$SHOTS/compact-$WM.png"
    stop_app
    # Again, and this time moved the moment it is in place.
    start_app
    await_main_window "compact window" || return
    check_placed "$MAIN" "compact window (again)" 353 49 centre
    check_user_move_kept "$MAIN" "compact window"
    check_maximize_refused "$MAIN" "compact window"

    expect_focus "$MAIN" "compact window: lost the keyboard focus" --may-click || return
    open_dialog_with s "S" || return
    xdotool key Escape
    if wait_for window_gone "$DIALOG_TITLE"; then
        pass "Escape closes the file dialog"
    else
        fail "Escape did not close the file dialog"
        return
    fi
    # Start keeps the focus, so Enter opens the dialog again.
    expect_focus "$MAIN" "compact window: the focus did not come back after the dialog" || return
    open_dialog_with Return "Enter (again)" || return
    xdotool key Escape
    wait_for window_gone "$DIALOG_TITLE" || { fail "Escape did not close the file dialog"; return; }

    expect_focus "$MAIN" "compact window: the focus did not come back after the dialog" || return
    close_focused
    local asked=0 deadline=$((SECONDS + WAIT))
    while app_running && ((SECONDS < deadline)); do
        if window_shown "$CONFIRM_TITLE"; then
            asked=1
            break
        fi
        sleep 0.1
    done
    if ((asked)); then
        fail "closing before any run asked 'Confirm'"
        return
    fi
    if app_running; then
        fail "Alt+F4 did not close the compact window"
        return
    fi
    collect_status
    if [[ $APP_STATUS == 0 ]]; then
        pass "Alt+F4 on the compact window ends the program with code 0, without a question"
    else
        fail "closing the compact window exited with code $APP_STATUS"
    fi
}

FILMS=$WORK/films
INPUT=$FILMS/film.sub
OUTPUT=$FILMS/film.sub.clean
EXPECTED=$WORK/expected.clean
make_film() {
    mkdir -p "$FILMS"
    rm -f "$OUTPUT"
    # CR LF and LF breaks, a line with no codes, UTF-8, and a last line with
    # no break at all.
    printf '{1025}{1090}Good evening.\r\n{1100}{1150}How are you?\n%s\r\n{9}{10}Bun\xc4\x83 seara\r\n{5}{6}end' \
        'A line without codes' >"$INPUT"
    printf 'Good evening.\r\nHow are you?\r\nA line without codes\r\nBun\xc4\x83 seara\r\nend\r\n' >"$EXPECTED"
}

# Opens the film through the file dialog and waits for the results window.
run_film() {
    local what=$1
    await_main_window "$what" || return 1
    open_dialog_with s "$what: S" || return 1
    [[ $what == "whole run" ]] && check_dialog_placed "$DIALOG"
    xdotool type --delay 30 "$INPUT"
    xdotool key Return
    # Under load the name field's completion list may still be opening and
    # take the first Enter; a user would press it again.
    if ! WAIT=$FOCUS_BEFORE_CLICK wait_for window_gone "$DIALOG_TITLE"; then
        info "$what: the file dialog stayed after the first Enter ($(focus_report "$DIALOG")); Enter again"
        xdotool key Return
        if ! wait_for window_gone "$DIALOG_TITLE"; then
            fail "$what: the file dialog stayed after typing the path and Enter, twice ($(focus_report "$DIALOG"))"
            return 1
        fi
    fi
    if ! wait_for window_shown "$RESULTS_TITLE"; then
        fail "$what: the caption is '$(xdotool getwindowname "$MAIN" 2>/dev/null)', expected 'film.sub - $CAPTION'"
        return 1
    fi
}

# The file dialog: centred across, a third of the way down, by its frame.
dialog_placed() {
    local x y w h
    read -r x y w h < <(outer_geometry "$1") || return 1
    [[ "$x $y" == "$(((SCREEN_W - w) / 2)) $(((SCREEN_H - h) / 3))" ]]
}
check_dialog_placed() {
    if wait_for dialog_placed "$1"; then
        pass "file dialog: placed by its outer frame, centred across, a third of the way down"
    else
        fail "file dialog: outer frame at $(outer_geometry "$1"), not placed by its frame"
    fi
}

# The confirmation box: centred by its frame.
box_centred() {
    local x y w h
    read -r x y w h < <(outer_geometry "$1") || return 1
    [[ "$x $y" == "$(((SCREEN_W - 1) / 2 - (w - 1) / 2)) $(((SCREEN_H - 1) / 2 - (h - 1) / 2))" ]]
}

# Closes the main window and waits for the question; leaves its id in BOX.
BOX=
ask_to_close() {
    expect_focus "$MAIN" "$1: the window does not have the keyboard focus" || return 1
    close_focused
    if ! wait_for window_shown "$CONFIRM_TITLE"; then
        fail "$1: closing the results window did not ask 'Confirm'"
        return 1
    fi
    BOX=$(find_window "$CONFIRM_TITLE")
    expect_focus "$BOX" "$1: 'Confirm' never got the keyboard focus" --may-click
}

scenario_whole_run() {
    echo "--- open, clean, save"
    make_film
    start_app
    run_film "whole run" || return
    pass "the caption becomes 'film.sub - $CAPTION'"
    check_placed "$MAIN" "results window" 550 400 120 75
    screenshot "$MAIN" "$SHOTS/results-$WM.png"
    check_user_move_kept "$MAIN" "results window"
    if wait_for clipboard_is '{6}'; then
        pass "the clipboard holds '{6}'"
    else
        fail "the clipboard holds '$(timeout 10 xclip -o -selection clipboard 2>/dev/null || true)', expected '{6}'"
    fi

    # Cancel first: nothing is saved and the window stays.
    ask_to_close "whole run" || return
    pass "closing the results window asks 'Confirm'"
    if wait_for box_centred "$BOX"; then
        pass "Confirm: centred on the screen by its outer frame"
    else
        fail "Confirm: outer frame at $(outer_geometry "$BOX"), not centred by its frame"
    fi
    screenshot "$BOX" "$SHOTS/confirm-$WM.png"
    xdotool key Escape
    if ! wait_for window_gone "$CONFIRM_TITLE"; then
        fail "Escape did not close 'Confirm'"
        return
    fi
    if expect_focus "$MAIN" "after Escape in 'Confirm' the results window did not get the focus back" &&
        app_running && window_shown "$RESULTS_TITLE"; then
        pass "Escape in 'Confirm' keeps the window open"
    else
        app_running || fail "Escape in 'Confirm' ended the program"
        return
    fi
    if [[ -e $OUTPUT ]]; then
        fail "Escape in 'Confirm' still wrote $(basename "$OUTPUT")"
    else
        pass "Escape in 'Confirm' writes nothing"
    fi

    # Then Alt+F4 and Enter, the default answer: saved, and the program ends.
    ask_to_close "whole run, again" || return
    xdotool key Return
    if ! wait_for app_exited; then
        fail "Enter in 'Confirm' did not end the program"
        return
    fi
    collect_status
    if [[ $APP_STATUS == 0 ]]; then
        pass "Enter in 'Confirm' exits with code 0"
    else
        fail "Enter in 'Confirm' exited with code $APP_STATUS"
    fi
    if [[ ! -e $OUTPUT ]]; then
        fail "nothing was saved to $(basename "$OUTPUT")"
    elif cmp "$EXPECTED" "$OUTPUT"; then
        pass "$(basename "$OUTPUT") holds the cleaned lines, each ended by CR LF"
    else
        fail "$(basename "$OUTPUT") differs from the expected bytes"
        info "expected: $(od -An -c "$EXPECTED" | tr -s ' ' | tr -d '\n')"
        info "saved:    $(od -An -c "$OUTPUT" | tr -s ' ' | tr -d '\n')"
    fi
}

# Prints the centres of the question's three buttons, left to right, as
# "x,y" each. The program runs with native child windows here, so that each
# button is an X window of its own whose place the server can tell.
question_buttons() {
    xwininfo -tree -id "$1" 2>/dev/null | awk '
        # A child line: id "name": (class)  WxH+x+y  +X+Y. Qt adds a 1x1
        # helper window here and there, which is no button.
        /User Time Window/ { next }
        /^ +0x[0-9a-f]+ / {
            depth = match($0, /[^ ]/)
            n = split($0, f, " ")
            size = f[n - 1]; abs = f[n]
            split(size, s, /[x+]/); split(abs, a, "+")
            row[depth] = row[depth] " " (a[2] + int(s[1] / 2)) "," (a[3] + int(s[2] / 2)) ":" s[1] "x" s[2]
        }
        END {
            # The row of three buttons of one size, deepest first.
            for (d in row) {
                k = split(row[d], items, " ")
                if (k != 3) continue
                split(items[1], one, ":"); split(items[2], two, ":"); split(items[3], three, ":")
                if (one[2] == two[2] && two[2] == three[2]) { print items[1] "\n" items[2] "\n" items[3] }
            }
        }' | cut -d: -f1 | sort -t, -k1,1n | tr '\n' ' '
}

click_at() { xdotool mousemove "${1%,*}" "${1#*,}" click 1; }

# With XDG_CURRENT_DESKTOP naming the desktop this window manager stands
# for, the question reads &Yes, &No, Cancel from the left: the rightmost
# button cancels, the middle one closes without saving. This one means the
# desktop and its theme: the test environment clears the terminal's, and
# here the program gets the desktop's name, and with it the platform theme
# Qt loads for that desktop (GTK's under GNOME and Xfce, where
# qt6-gtk-platformtheme is installed, as test.sh installs it).
scenario_button_order() {
    local desktop
    desktop=$(desktop_of "$WM")
    [[ -n $desktop ]] || return 0
    echo "--- the question's buttons with XDG_CURRENT_DESKTOP=$desktop"
    info "Qt's platform themes installed: $(qt_platform_themes)"
    make_film
    start_app XDG_CURRENT_DESKTOP="$desktop" KDE_SESSION_VERSION=5 QT_USE_NATIVE_WINDOWS=1
    run_film "buttons ($desktop)" || return
    ask_to_close "buttons ($desktop)" || return
    local buttons left middle right
    read -r left middle right < <(question_buttons "$BOX")
    if [[ -z $right ]]; then
        fail "$desktop: the question's three buttons were not found"
        return
    fi
    click_at "$right"
    if wait_for window_gone "$CONFIRM_TITLE" && app_running && [[ ! -e $OUTPUT ]]; then
        pass "$desktop: the rightmost button is Cancel"
    else
        fail "$desktop: the rightmost button is not Cancel"
        return
    fi
    ask_to_close "buttons ($desktop), again" || return
    read -r left middle right < <(question_buttons "$BOX")
    click_at "$middle"
    if wait_for app_exited && collect_status && [[ $APP_STATUS == 0 && ! -e $OUTPUT ]]; then
        pass "$desktop: the middle button is No: the program ends, nothing saved; so &Yes is at the left"
    else
        fail "$desktop: the middle button is not No (still running or saved; status ${APP_STATUS:-none})"
    fi
}

# ---------------------------------------------------------------- scaled --

# Prints $1 x $2 rounded to the nearest whole number (halves up), as Qt rounds.
scaled() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d\n", int(v * s + 0.5) }'; }

# Prints how much the frame of window $1 is thinner than the designed frame
# (8 across, 27 down, in device pixels) as "across down": the client keeps
# that much more than the design, since the outer size holds.
frame_shortfall() {
    local left right top bottom across down
    read -r left right top bottom < <(frame_extents "$1") || return 1
    across=$((8 - left - right)) down=$((27 - top - bottom))
    echo "$((across > 0 ? across : 0)) $((down > 0 ? down : 0))"
}

# Window $1's client is W x H device pixels ($2 $3), wherever it is.
client_size_is() { [[ $(client_geometry "$1" | cut -d' ' -f3-) == "$2 $3" ]]; }
outer_at() { [[ $(outer_geometry "$1" | cut -d' ' -f1-2) == "$2 $3" ]]; }

# Scaled by QT_SCALE_FACTOR=$1 while the window manager draws its frame
# unscaled: the compact client holds the 22-logical-pixel row and no band
# (only what the frame is thinner than designed, in device pixels, as at
# scale 1), the gauge's border shows whole, the results window's frame is
# at 120, 75 logical pixels.
scenario_scaled() {
    local s=$1 what="scaled by $1" across down cw ch x y w h left right top bottom
    echo "--- $what"
    make_film
    start_app QT_SCALE_FACTOR="$s"
    await_main_window "$what" || return
    read -r across down < <(frame_shortfall "$MAIN")
    cw=$(($(scaled 345 "$s") + across)) ch=$(($(scaled 22 "$s") + down))
    wait_for client_size_is "$MAIN" "$cw" "$ch" || true
    read -r x y w h < <(client_geometry "$MAIN")
    info "$what: frame extents $(frame_extents "$MAIN"), client $x $y $w $h"
    if [[ "$w $h" == "$cw $ch" ]]; then
        pass "$what: compact client ${w}x${h} device pixels: the 22-pixel row ($(scaled 22 "$s")) and $down more, no band"
    else
        fail "$what: compact client is ${w}x${h} device pixels, expected ${cw}x${ch}"
    fi
    # The gauge's outline: the device pixels its 1-pixel border covers whole.
    local gx gw gh
    gx=$(awk -v s="$s" 'BEGIN { v = 56 * s; printf "%d\n", (v == int(v)) ? v : int(v) + 1 }')
    gw=$(($(awk -v s="$s" 'BEGIN { printf "%d\n", int(345 * s) }') - gx)) gh=$(awk -v s="$s" 'BEGIN { printf "%d\n", int(22 * s) }')
    if timeout 60 "$GRAB" --black-outline "$((x + gx)),$y,$gw,$gh" 2>"$WORK/grab.log"; then
        pass "$what: all four sides of the gauge's black border are shown"
    else
        fail "$what: the gauge's border is not whole: $(tail -n 1 "$WORK/grab.log")"
    fi
    # Centred by its real frame; positions are whole logical pixels, so
    # within one of them.
    read -r left right top bottom < <(frame_extents "$MAIN")
    local ox=$((x - left)) oy=$((y - top)) ex=$(((SCREEN_W - w - left - right) / 2)) ey=$(((SCREEN_H - h - top - bottom) / 2))
    local tolerance=$(scaled 1 "$s")
    if ((ox - ex <= tolerance && ex - ox <= tolerance && oy - ey <= tolerance && ey - oy <= tolerance)); then
        pass "$what: compact window centred by its outer frame ($ox,$oy; centre $ex,$ey)"
    else
        fail "$what: compact window's frame at ($ox,$oy), centred would be ($ex,$ey)"
    fi

    run_film "$what" || return
    local rx ry
    rx=$(scaled 120 "$s") ry=$(scaled 75 "$s")
    read -r across down < <(frame_shortfall "$MAIN")
    cw=$(($(scaled 542 "$s") + across)) ch=$(($(scaled 373 "$s") + down))
    wait_for outer_at "$MAIN" "$rx" "$ry" || true
    wait_for client_size_is "$MAIN" "$cw" "$ch" || true
    if outer_at "$MAIN" "$rx" "$ry" && client_size_is "$MAIN" "$cw" "$ch"; then
        pass "$what: results frame at ($rx,$ry) device pixels, client ${cw}x${ch}"
    else
        fail "$what: results frame $(outer_geometry "$MAIN"), client $(client_geometry "$MAIN"); expected at ($rx,$ry), client ${cw}x${ch}"
    fi
    stop_app
}

# Qt's own options on the command line change nothing, and a display that
# is not there gives one clear line and a non-zero exit.
scenario_command_line() {
    echo "--- command line and display"
    "$PROGRAM" -platform offscreen -qwindowtitle Wrong -style windows >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    if wait_for window_shown "$MAIN_TITLE"; then
        pass "Qt's options (-platform offscreen -qwindowtitle Wrong -style windows) change nothing"
    else
        fail "with Qt's options on the command line no '$CAPTION' window came on $DISPLAY"
    fi
    stop_app
    # A Wayland session with XWayland: the window goes to the X server.
    env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-orbelin-test XDG_SESSION_TYPE=wayland \
        "$PROGRAM" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    if wait_for window_shown "$MAIN_TITLE"; then
        pass "in a Wayland session that also has an X server, the window goes to the X server"
    else
        fail "with WAYLAND_DISPLAY set, no window came on the X server $DISPLAY"
    fi
    stop_app
    local status=0 n=1000
    while ! display_free "$n"; do n=$((n + 1)); done
    DISPLAY=":$n" timeout 60 "$PROGRAM" >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err" || status=$?
    if [[ $status == 1 && $(wc -l <"$WORK/nodisplay.err") == 1 && $(cat "$WORK/nodisplay.err") == *":$n"* ]]; then
        pass "DISPLAY=:$n, where nothing listens, gives one line and exit code 1: $(cat "$WORK/nodisplay.err")"
    else
        fail "DISPLAY=:$n gave exit code $status and: $(head -c 300 "$WORK/nodisplay.err")"
    fi
}

# ---------------------------------------------------------------- Wayland --

WESTON_SOCKET=orbelin-test-wayland
XWAYLAND_DISPLAY=

# Starts weston nested on the Xvfb screen (its X11 back end, drawn in
# software), with its X server for X11 programs (XWayland); sets
# XWAYLAND_DISPLAY. Keys typed into weston's window on the Xvfb screen reach
# the program through weston, as a user's would.
start_weston() {
    printf '[core]\nidle-time=0\n[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n' \
        >"$WORK/weston.ini"
    weston --config="$WORK/weston.ini" --backend=x11-backend.so --use-pixman --xwayland \
        --socket="$WESTON_SOCKET" --width="$SCREEN_W" --height="$SCREEN_H" >"$WORK/weston.log" 2>&1 &
    WESTON_PID=$!
    wait_for xwayland_listening || return 1
    XWAYLAND_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log" | head -n 1)
    # No window manager runs on the Xvfb screen now: the keyboard goes to
    # weston's window only when put there.
    wait_for weston_output_shown || return 1
    xdotool windowfocus "$(weston_output)"
}
# Its window is named only by _NET_WM_NAME, which xdotool's --name misses.
weston_output() { { xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null || true; } | head -n 1; }
weston_output_shown() { [[ -n $(weston_output) ]]; }
xwayland_listening() {
    grep -q 'xserver listening on display' "$WORK/weston.log" || ! kill -0 "$WESTON_PID" 2>/dev/null
}

# On weston's X server: whether a window titled $1 is shown, and who has
# the keyboard.
on_xwayland() { DISPLAY=$XWAYLAND_DISPLAY "$@"; }
xwayland_window() { { on_xwayland xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -n 1; }
xwayland_shown() { [[ -n $(xwayland_window "$1") ]]; }
xwayland_gone() { [[ -z $(xwayland_window "$1") ]]; }
xwayland_focus_on() { [[ $(on_xwayland xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

# Under weston, with its X server: after Escape on the question the results
# window has the keyboard again, so that Alt+F4 asks again. Then a Wayland
# session without an X server: one line and exit code 1, no core dump.
scenario_wayland() {
    echo "=== weston (Wayland) with XWayland"
    stop_wm
    local main box status=0
    if ! start_weston || [[ -z $XWAYLAND_DISPLAY ]]; then
        echo "SKIP: weston with XWayland did not start on $DISPLAY (log: $(tail -n 3 "$WORK/weston.log" | tr '\n' ' '))"
        stop_pid "$WESTON_PID"
        WESTON_PID=
        start_dummy_wayland_socket
        scenario_wayland_without_x "$DUMMY_SOCKET"
        return
    fi
    make_film
    start_app DISPLAY="$XWAYLAND_DISPLAY" WAYLAND_DISPLAY="$WESTON_SOCKET" XDG_SESSION_TYPE=wayland
    if ! wait_for xwayland_shown "$MAIN_TITLE"; then
        fail "weston: no window titled '$CAPTION' on its X server $XWAYLAND_DISPLAY"
    else
        main=$(xwayland_window "$MAIN_TITLE")
        wait_for xwayland_focus_on "$main" || true
        xdotool key s
        if wait_for xwayland_shown "$DIALOG_TITLE"; then
            wait_for xwayland_focus_on "$(xwayland_window "$DIALOG_TITLE")" || true
            xdotool type --delay 30 "$INPUT"
            xdotool key Return
        fi
        if ! wait_for xwayland_shown "$RESULTS_TITLE"; then
            fail "weston: S, the film's path and Enter did not give the results window"
        elif ! wait_for xwayland_focus_on "$main"; then
            fail "weston: after the file dialog the results window never got the keyboard back"
        else
            xdotool key alt+F4
            if ! wait_for xwayland_shown "$CONFIRM_TITLE"; then
                fail "weston: Alt+F4 on the results window did not ask 'Confirm'"
            else
                box=$(xwayland_window "$CONFIRM_TITLE")
                wait_for xwayland_focus_on "$box" || true
                xdotool key Escape
                if ! wait_for xwayland_gone "$CONFIRM_TITLE"; then
                    fail "weston: Escape did not close 'Confirm'"
                elif ! wait_for xwayland_focus_on "$main"; then
                    fail "weston: after Escape in 'Confirm' the results window never got the keyboard back"
                else
                    xdotool key alt+F4
                    if wait_for xwayland_shown "$CONFIRM_TITLE"; then
                        pass "weston: after Escape in 'Confirm' the results window has the keyboard: Alt+F4 asks again"
                        xdotool key Escape
                    else
                        fail "weston: after Escape in 'Confirm' the next Alt+F4 was lost"
                    fi
                fi
            fi
        fi
    fi
    stop_app
    scenario_wayland_without_x "$XDG_RUNTIME_DIR/$WESTON_SOCKET"
    stop_pid "$WESTON_PID"
    WESTON_PID=
}

# Where weston does not run, a socket that listens is all the program could
# see of a Wayland session anyway; sets DUMMY_SOCKET to its path.
DUMMY_SOCKET=
start_dummy_wayland_socket() {
    DUMMY_SOCKET=$XDG_RUNTIME_DIR/orbelin-test-dummy
    python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(1); time.sleep(120)' "$DUMMY_SOCKET" \
        >/dev/null 2>&1 &
    DUMMY_PID=$!
    wait_for test -S "$DUMMY_SOCKET" || true
}

# A Wayland session whose socket $1 listens, and no X server (DISPLAY unset).
scenario_wayland_without_x() {
    local socket=$1 status=0
    if [[ ! -S $socket ]]; then
        fail "no Wayland socket listens at $socket"
        return
    fi
    env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$(basename "$socket")" XDG_SESSION_TYPE=wayland \
        timeout 60 "$PROGRAM" >"$WORK/wayland.out" 2>"$WORK/wayland.err" || status=$?
    if [[ $status == 1 && $(wc -l <"$WORK/wayland.err") == 1 ]]; then
        pass "a Wayland session without an X server gives one line and exit code 1: $(cat "$WORK/wayland.err")"
    else
        fail "a Wayland session without an X server gave exit code $status and: $(head -c 300 "$WORK/wayland.err")"
    fi
    [[ -n $DUMMY_PID ]] && stop_pid "$DUMMY_PID"
    DUMMY_PID=
}

# ------------------------------------------------------------------ main --

# The scale factors tried under each window manager: a few, to stay quick.
scales_for() {
    case $1 in
        openbox) echo 2 1.5 ;;
        xfwm4) echo 2 ;;
        *) echo "" ;;
    esac
}

if ! start_display; then
    echo "FAIL: no X display could be started (Xvfb log: $(tail -n 3 "$WORK/xvfb.log" 2>/dev/null))"
    exit 1
fi
echo "X display $DISPLAY, ${SCREEN_W}x${SCREEN_H}"

for wm in ${ORBELIN_TEST_WMS-openbox xfwm4 metacity kwin none}; do
    echo "=== window manager: $wm"
    if ! start_wm "$wm"; then
        fail "$wm did not start managing windows on $DISPLAY (log: $(tail -n 3 "$WORK/wm.log"))"
        stop_wm
        continue
    fi
    scenario_compact || true
    stop_app
    scenario_whole_run || true
    stop_app
    scenario_button_order || true
    stop_app
    [[ $wm == openbox ]] && { scenario_command_line || true; stop_app; }
    for scale in $(scales_for "$wm"); do
        scenario_scaled "$scale" || true
        stop_app
    done
    stop_wm
done

scenario_wayland || true
stop_app

if ((FAILURES)); then
    if [[ -s $WORK/app.log ]]; then
        info "program output (last run):"
        sed 's/^/        /' "$WORK/app.log" || true
    fi
    echo "window_test: $FAILURES check(s) failed"
    exit 1
fi
echo "window_test: all checks passed"
