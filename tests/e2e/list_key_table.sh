# The results list's keys from tests/list_keys.txt, driven through a real
# window: shared by the Qt test under X and the Windows one under Wine.
# Sourced, not run. The caller gives fail MESSAGE, press KEY..., wait_for
# (x_session.sh) and these steps, each of which says what did not happen
# through fail and returns 1:
#   keys_show_results FILE   starts the program and cleans FILE through its
#                            open dialog; the results window is active
#   keys_list_point          prints "X Y", a point of the list's empty
#                            column before the text, on screen
#   keys_ask_to_close        Alt+F4 on the results: the question is up
#   keys_answer_no           No: the program ends without saving
#   keys_stop                ends the program, whatever state it is in

KEYS_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
KEYS_TABLE=$KEYS_HERE/../list_keys.txt
KEYS_LINES=100
# A row's height in the design's pixels; both tests run at scale 1 (96 DPI).
KEYS_ROW_HEIGHT=16

# write_keys_file FILE: the table's file of numbered lines.
write_keys_file() {
    local i
    for ((i = 1; i <= KEYS_LINES; i++)); do printf '{%d}{%d}line %d\r\n' "$i" "$i" "$i"; done >"$1"
}

keys_clipboard() { timeout 10 xclip -o -selection clipboard 2>/dev/null || true; }
keys_clipboard_is() { [[ $(keys_clipboard) == "$1" ]]; }

# The rows the list shows whole, counted on screen: the stretch of the
# list's colour through its empty column, before anything is selected.
keys_rows_in_view() {
    local x y top bottom
    read -r x y < <(keys_list_point) || return 1
    read -r top bottom < <(python3 "$KEYS_HERE/../wine/grab_screen.py" --run "$x" "$y") || return 1
    echo $(((bottom - top + 1) / KEYS_ROW_HEIGHT))
}

# keys_expected COPIED PAGE: the text Ctrl+C must leave on the clipboard.
keys_expected() {
    local copied=$1 page=$2
    if [[ $copied == none ]]; then
        printf '{%d}' "$KEYS_LINES"
        return
    fi
    copied=${copied//page/$page}
    printf 'line %d' "$((${copied//last/$KEYS_LINES}))"
}

KEYS_PAGE=
# keys_row WHAT KEYS COPIED FILE: one row of the table, in a fresh program.
keys_row() {
    local what=$1 keys=$2 copied=$3 file=$4 expected rows
    keys_show_results "$file" || return 1
    if ! wait_for keys_clipboard_is "{$KEYS_LINES}"; then
        fail "$what: after the run the clipboard holds \"$(keys_clipboard)\", not the last piece cut, {$KEYS_LINES}"
    elif [[ -z $KEYS_PAGE ]]; then
        rows=$(keys_rows_in_view) || rows=0
        # The table's paging rows need more than two pages of lines.
        if ((rows < 2 || 3 * rows > KEYS_LINES)); then
            fail "$what: the list shows $rows whole rows (counted on screen at $(keys_list_point))"
        else
            KEYS_PAGE=$((rows - 1))
        fi
    fi
    if [[ -n $KEYS_PAGE ]]; then
        expected=$(keys_expected "$copied" "$KEYS_PAGE")
        # shellcheck disable=SC2086 # the keys are words
        press Tab $keys ctrl+c
        if [[ $copied == none ]]; then
            # Nothing to wait for but the keys having been taken: the
            # question that the next key brings up.
            keys_ask_to_close || return 1
            keys_clipboard_is "$expected" || fail "$what: Tab${keys:+ $keys}, Ctrl+C copied \"$(keys_clipboard)\""
        else
            wait_for keys_clipboard_is "$expected" ||
                fail "$what: Tab $keys, Ctrl+C copied \"$(keys_clipboard)\", not \"$expected\""
            keys_ask_to_close || return 1
        fi
    else
        keys_ask_to_close || return 1
    fi
    keys_answer_no
}

# run_key_table FILE: every row of the table; FILE is where the lines go.
run_key_table() {
    local file=$1 what keys copied
    write_keys_file "$file"
    while IFS='|' read -r what keys copied; do
        [[ $what == \#* || -z ${what// /} ]] && continue
        what=$(xargs <<<"$what") keys=$(xargs <<<"$keys") copied=$(xargs <<<"$copied")
        echo "--- $what"
        # A row that failed half-way leaves the program in some state.
        keys_row "$what" "$keys" "$copied" "$file" || keys_stop
    done <"$KEYS_TABLE"
    [[ -n $KEYS_PAGE ]] && echo "(a page is $KEYS_PAGE rows)"
    return 0
}
