# A whole run: the film opened through the dialog, the window while it
# loads, the results window placed, the clipboard, the question on closing (Escape keeps the window,
# Enter saves) and the saved bytes.
# Sourced by window_test.sh after lib.sh: one scenario's steps, over the
# shared waits and checks.

scenario_whole_run() {
    echo "--- open, clean, save"
    make_film
    start_app_holding_the_film
    run_film "whole run" || return
    pass "the caption becomes 'film.sub - $CAPTION'"
    check_placed "$MAIN" "results window" 550 400 120 75
    screenshot "$MAIN" "$SHOTS/results-$WM.png"
    check_user_move_kept "$MAIN" "results window" alt+F4 "$CONFIRM_TITLE"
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
