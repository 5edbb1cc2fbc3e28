# Shared by every Windows test: one Wine prefix and one Wine server per test
# run, on a private X screen. Sourced, not run.
#
#   wine_session_start DIR   fresh prefix DIR/prefix (about 15 s), X screen,
#                            persistent server; writes DIR/session.env
#   wine_session_use DIR     exports what a Wine program of the session needs
#   wine_session_stop DIR    ends the server and the X screen
#
# The prefix lives in the build folder and is made anew by every test run.
# Below them, what the tests that drive Wine's virtual desktop share: every
# wait is for a state (the desktop's window, a caption's colour), with WAIT
# (seconds, the caller's) as its limit.

WINE_SESSION_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$WINE_SESSION_HERE/../e2e/x_session.sh"

# wine_environment DIR: quiet Wine in DIR's prefix, with no offer to install
# Mono or Gecko (nothing here needs .NET or a web view).
wine_environment() {
    export WINEPREFIX=$1/prefix
    export WINEARCH=win64
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
}

wine_session_start() {
    local dir=$1
    WAIT=${WAIT:-30}
    wine_session_stop "$dir"
    rm -rf "$dir/prefix"
    mkdir -p "$dir"
    start_xvfb 1280x1024 "$dir/xvfb.log" || { echo "wine session: no free X display" >&2; return 1; }
    wine_environment "$dir"
    # wineboot leaves the server running for a while; -w waits until it is
    # done writing the prefix's registry.
    wineboot -i >"$dir/wineboot.log" 2>&1 || { echo "wine session: wineboot failed, see $dir/wineboot.log" >&2; return 1; }
    wineserver -w
    install_marlett "$WINEPREFIX" || return 1
    # One server for every test of the run: a program then starts in under
    # a second instead of about four. Its output goes to a file, so that it
    # can never hold our caller's pipe open. It ends itself five minutes
    # after its last program if nobody ends it.
    wineserver -p300 </dev/null >"$dir/wineserver.log" 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true  # warms the server's caches
    {
        echo "export DISPLAY=$DISPLAY"
        echo "WINE_SESSION_XVFB_PID=$XVFB_PID"
    } >"$dir/session.env"
}

# install_marlett PREFIX: Wine draws the caption buttons (minimize,
# maximize, close) as characters of the Marlett font, as Windows does. Wine 8
# looks for fonts only in the prefix's C:\windows\Fonts and in fontconfig's
# folders, and Debian's fonts-wine puts marlett.ttf in neither, so without
# this copy the buttons show the letters "0 1 r" in another font.
WINE_MARLETT=/usr/share/wine/fonts/marlett.ttf
install_marlett() {
    [[ -f $WINE_MARLETT ]] || { echo "wine session: no $WINE_MARLETT (package fonts-wine)" >&2; return 1; }
    cp "$WINE_MARLETT" "$1/drive_c/windows/Fonts/marlett.ttf"
}

wine_session_use() {
    local dir=$1
    if [[ ! -d $dir/prefix ]]; then
        echo "wine session: no prefix in $dir (start the session first: wine_session_start, or ctest's wine fixture)" >&2
        return 1
    fi
    wine_environment "$dir"
    [[ -f $dir/session.env ]] && source "$dir/session.env"
    return 0
}

wine_session_stop() {
    local dir=$1 pid=
    if [[ -d $dir/prefix ]]; then
        WINEPREFIX=$dir/prefix wineserver -k 2>/dev/null || true
        WINEPREFIX=$dir/prefix wineserver -w 2>/dev/null || true
    fi
    if [[ -f $dir/session.env ]]; then
        pid=$(sed -n 's/^WINE_SESSION_XVFB_PID=//p' "$dir/session.env")
        rm -f "$dir/session.env"
        # Only our own Xvfb: the number must still be an Xvfb process.
        if [[ -n $pid && $(cat "/proc/$pid/comm" 2>/dev/null) == Xvfb ]]; then
            kill "$pid" 2>/dev/null || true
        fi
    fi
    return 0
}

# ------------------------------------------- driving Wine's virtual desktop --

# start_on_desktop LOG PROGRAM [ARGS...]: starts PROGRAM on Wine's virtual
# desktop (1024 x 768, named orbelin), its output going to LOG; sets
# WINE_DESKTOP_PID, the desktop's launcher, which lives as long as the
# program. Waits until the desktop's window is there: a cold start of the
# desktop (the first of a run, or on a busy machine) takes tens of seconds,
# so that wait's limit is WINE_DESKTOP_WAIT (180 s unless set).
WINE_DESKTOP_PID=
start_on_desktop() {
    local log=$1
    shift
    wine explorer /desktop=orbelin,1024x768 "$@" </dev/null >>"$log" 2>&1 &
    WINE_DESKTOP_PID=$!
    WAIT=${WINE_DESKTOP_WAIT:-180} wait_for wine_desktop_up_or_gone && wine_desktop_shown
}
wine_desktop_window() { { xdotool search --onlyvisible --name '^orbelin - Wine desktop$' 2>/dev/null || true; } | head -n 1; }
wine_desktop_shown() { [[ -n $(wine_desktop_window) ]]; }
wine_desktop_up_or_gone() { wine_desktop_shown || ! kill -0 "$WINE_DESKTOP_PID" 2>/dev/null; }

# Where the program's windows show their captions on the desktop, and the
# colour Wine draws the active window's caption in: a caption that is not
# that colour is behind a dialog or the question, or gone.
COMPACT_CAPTION=(510 370)  # the compact window, centred on the desktop
RESULTS_CAPTION=(450 87)   # the results window, 550 x 400 at 120, 75
ACTIVE_CAPTION="50 150 250"
pixel_at() { python3 "$WINE_SESSION_HERE/grab_screen.py" --pixel "$1" "$2"; }
caption_active() { [[ $(pixel_at "$1" "$2") == "$ACTIVE_CAPTION" ]]; }
caption_not_active() { ! caption_active "$1" "$2"; }

# press KEY...: types the keys as a user would; each test then waits for
# the state they lead to.
press() { xdotool key --delay 80 "$@"; }

# windows_path PATH: PATH as a Windows program names it (Wine's drive Z: is /).
windows_path() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

# silver_at X Y: the form's silver shows there: at 512, 384 the compact
# window, centred on the desktop; at 200, 300 the results list.
silver_at() { [[ $(pixel_at "$1" "$2") == "192 192 192" ]]; }
wine_program_ended() { ! kill -0 "$WINE_DESKTOP_PID" 2>/dev/null; }

# The steps below stop at the first that fails: they tell the caller's
# fail MESSAGE what did not happen and return 1, so that a test says it
# once rather than waiting out every later step.

# show_compact_window LOG PROGRAM: starts PROGRAM on the desktop and waits
# until its compact window shows, active, with the pointer over it (the X
# focus follows the pointer onto the desktop's window).
show_compact_window() {
    start_on_desktop "$1" "$2" || { fail "Wine's desktop did not come up"; return 1; }
    wait_for silver_at 512 384 || { fail "the compact window did not show"; return 1; }
    wait_for caption_active "${COMPACT_CAPTION[@]}" || { fail "the compact window is not the active one"; return 1; }
    xdotool mousemove 512 400
}

# clean_through_window FILE ANSWER: from the active compact window, a run
# as a user makes it: S, FILE's name typed into the open dialog, Enter;
# then Alt+F4 on the results window, the key ANSWER on the question
# (Return for Yes), and the program ends.
clean_through_window() {
    local file=$1 answer=$2
    press s
    wait_for caption_not_active "${COMPACT_CAPTION[@]}" || { fail "S showed no open dialog"; return 1; }
    xdotool type --delay 30 "$(windows_path "$file")"
    press Return
    wait_for silver_at 200 300 || { fail "no results after a run"; return 1; }
    wait_for caption_active "${RESULTS_CAPTION[@]}" || { fail "the results window is not the active one"; return 1; }
    press alt+F4
    wait_for caption_not_active "${RESULTS_CAPTION[@]}" || { fail "Alt+F4 showed no question"; return 1; }
    press "$answer"
    wait_for wine_program_ended || { fail "the program did not end after $answer on the question"; return 1; }
}
