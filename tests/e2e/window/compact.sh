# The compact window: shown centred with the keyboard, a user's move kept,
# maximize refused, the file dialog opened and closed from the keyboard,
# and closing it ends the program without a question.
# Sourced by window_test.sh after lib.sh: one scenario's steps, over the
# shared waits and checks.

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
    check_user_move_kept "$MAIN" "compact window" s "$DIALOG_TITLE"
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
