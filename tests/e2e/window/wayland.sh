# Sourced by window_test.sh after lib.sh: one scenario's steps, over the
# shared waits and checks.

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
        if ! wait_for xwayland_focus_on "$main"; then
            fail "weston: the window never got the keyboard"
        else
            xdotool key s
        fi
        if ! wait_for xwayland_shown "$DIALOG_TITLE"; then
            fail "weston: S did not open the file dialog"
        elif ! wait_for xwayland_focus_on "$(xwayland_window "$DIALOG_TITLE")"; then
            fail "weston: the file dialog never got the keyboard"
        else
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
                if ! wait_for xwayland_focus_on "$box"; then
                    fail "weston: 'Confirm' never got the keyboard"
                fi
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
    wait_for test -S "$DUMMY_SOCKET" || fail "the stand-in Wayland socket $DUMMY_SOCKET never listened"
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
