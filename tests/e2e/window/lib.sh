# The real-window tests' shared library: the session (a private Xvfb
# screen, a window manager, the program), waits for states and the checks
# the scenarios share. Sourced by window_test.sh, which has set PROGRAM,
# GRAB, HELD_OPEN, SHOTS and CAPTION; the scenarios' own steps stand beside it.

# Every wait is for a state, never for a time; this is only its limit,
# generous for a loaded two-core machine: nothing here measures speed.
WAIT=60
# The screen's size; a session may ask for another before start_display.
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
for file in "$PROGRAM" "$GRAB" "$HELD_OPEN"; do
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

source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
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
    if wait_for geometry_is outer_geometry "$win" "$want"; then
        info "$what: frame extents (left right top bottom) $left $right $top $bottom, client $(client_geometry "$win")"
        pass "$what: client ${cw}x${ch}, outer frame ${fw}x${fh} at ($ex,$ey)"
    else
        seen=$(outer_geometry "$win" || echo "? ? ? ?")
        fail "$what: outer frame (x y w h) is $seen, expected $want (client ${cw}x${ch}; frame extents $left $right $top $bottom)"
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

# A round trip through the program: KEY ($2) is answered by a window titled
# $3, which Escape closes again. The program gets its events in order, so by
# the time the answer shows it has handled what the server told it about
# window $1 before the key, and has asked for whatever it would do about
# it; the window manager, in order too, has done that before it shows the
# answer. It ends once window $1 has the keyboard back, as a user waits
# for before going on.
round_trip() {
    local win=$1 key=$2 title=$3
    xdotool key "$key"
    wait_for window_shown "$title" || return 1
    xdotool key Escape
    wait_for window_gone "$title" && wait_for has_focus "$win"
}

# Moves window $1 ($2 names it) right after it was placed and checks that
# it stays where the user put it, once the program has seen the move and
# had its say: a round trip through it by key $3 and the window titled $4.
check_user_move_kept() {
    local win=$1 what=$2 key=$3 title=$4 before moved expected later
    before=$(client_geometry "$win")
    read -r x y w h <<<"$before"
    expected="$((x + 60)) $((y + 40)) $w $h"
    user_move "$win" 60 40
    if ! wait_for geometry_is client_geometry "$win" "$expected"; then
        fail "$what: a user's move did not take (client $(client_geometry "$win"), expected $expected)"
        return
    fi
    expect_focus "$win" "$what: lost the keyboard focus to a user's move" --may-click || return
    if ! round_trip "$win" "$key" "$title"; then
        fail "$what: after a user's move, $key did not show and close '$title' ($(focus_report "$win"))"
        return
    fi
    later=$(client_geometry "$win")
    if [[ $later == "$expected" ]]; then
        pass "$what: a user's move right after placing is still in place once the program has seen it"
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

# Under openbox, the window manager goes away and comes back, as when a
# session restarts it: without a manager window $1's client fills what was
# its outer frame, the designed 353 x 49 (this is the compact window), and
# framed anew the client is where it was.
check_frame_change_followed() {
    local win=$1 what=$2 before x y
    before=$(client_geometry "$win")
    read -r x y _ < <(outer_geometry "$win")
    stop_wm
    if wait_for geometry_is client_geometry "$win" "$x $y 353 49"; then
        pass "$what: without a frame the window keeps its outer geometry ($x $y 353 49)"
    else
        fail "$what: without a frame the window is $(client_geometry "$win"), expected $x $y 353 49"
    fi
    if ! start_wm openbox; then
        fail "$what: openbox did not come back (log: $(tail -n 3 "$WORK/wm.log"))"
        return
    fi
    if wait_for geometry_is client_geometry "$win" "$before"; then
        pass "$what: with its frame back the client is where it was ($before)"
    else
        fail "$what: with its frame back the client is $(client_geometry "$win"), was $before"
    fi    # An openbox that starts anew gives no window the keyboard; a user clicks.
    if ! { click_title "$win" && wait_for has_focus "$win"; }; then
        fail "$what: framed anew, a click on its title bar did not give it the keyboard ($(focus_report "$win"))"
    fi
}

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
    if ! wait_for window_state_has "$win" _NET_WM_STATE_ABOVE; then
        fail "$what: after $request $WM never put the window above the others"
    elif wait_for normal_again "$win" "$before"; then
        pass "$what: $request leaves the normal geometry ($before)"
    else
        fail "$what: after $request the client is $(client_geometry "$win"), state $(window_state "$win"); was $before"
    fi
    wmctrl -i -r "$win" -b remove,above
    if ! wait_for normal_again "$win" "$before"; then
        fail "$what: once no longer above, the client is $(client_geometry "$win"), state $(window_state "$win")"
    fi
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
    # Only what the test relies on: Alt+F4 closes, a click on the title bar
    # gives the keyboard and a double-click maximizes, new windows get the
    # focus, and a common look for the screenshots.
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
  </keyboard>
  <mouse>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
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
    [[ $what == "whole run" ]] && check_loading_look
    if ! wait_for window_shown "$RESULTS_TITLE"; then
        fail "$what: the caption is '$(xdotool getwindowname "$MAIN" 2>/dev/null)', expected 'film.sub - $CAPTION'"
        return 1
    fi
}

# start_app_holding_the_film [VAR=VALUE...]: starts the program so that its
# opening of the film waits for the test (held_open.cpp): the marker
# $INPUT.held shows while it waits, and removing it lets the load go on.
start_app_holding_the_film() {
    # A sanitized program's runtime wants to be loaded first; here it is not.
    start_app LD_PRELOAD="$HELD_OPEN" ORBELIN_TEST_HELD_FILE="$INPUT" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@"
}

# While the film loads (its opening held), the compact window shows what it
# is: drawn whole, the gauge's black border all round, not what the file
# dialog left on the screen; and Start looks disabled (its darkest pixel,
# its caption's, is grey, not black). Then the load goes on.
check_loading_look() {
    local x y darkest
    if ! wait_for test -e "$INPUT.held"; then
        fail "loading: the program never opened $(basename "$INPUT") after the dialog"
        return 1
    fi
    read -r x y _ < <(client_geometry "$MAIN")
    if timeout 60 "$GRAB" --black-outline "$((x + 56)),$y,289,22" 2>"$WORK/grab.log"; then
        pass "loading: the gauge is drawn whole while the file loads"
    else
        fail "loading: the gauge is not drawn while the file loads: $(tail -n 1 "$WORK/grab.log")"
    fi
    darkest=$(timeout 60 "$GRAB" --darkest "$((x + 2)),$((y + 2)),51,18" 2>"$WORK/grab.log" || echo error)
    if [[ $darkest =~ ^[0-9]+$ ]] && ((darkest >= 96)); then
        pass "loading: Start looks disabled while the file loads (its darkest pixel is grey $darkest)"
    else
        fail "loading: Start does not look disabled while the file loads (darkest pixel: $darkest)"
    fi
    rm -f "$INPUT.held"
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
