# Sourced by window_test.sh after lib.sh: one scenario's steps, over the
# shared waits and checks.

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
