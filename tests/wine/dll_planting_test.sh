#!/usr/bin/env bash
# A DLL planted beside the program must never load: OLEACC.dll (which the
# program uses), version.dll (which system DLLs import) and uxtheme.dll
# (which the common controls load later). Each stand-in, when loaded,
# creates a file named as itself in the markers folder. Wine is told to
# prefer a native copy of each for these runs (n,b), as Windows would for a
# DLL that is not a KnownDLL. For each, a control that loads it the plain
# way must load the plant; orbelin.exe must load none, through a start, a
# screen reader's question, an open dialog cancelled and a run through the
# dialog; nor may a program linked as it is, whose first delay load comes
# from a static constructor.
#
#   dll_planting_test.sh ORBELIN.EXE PLANTS_DIR CONTROL.EXE EARLY.EXE WINE_SESSION_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine_session.sh"
wine_session_use "$5"
# Every wait is for a state; this is its limit, generous for a busy machine.
WAIT=${WAIT:-60}
plants=(OLEACC.dll version.dll uxtheme.dll)
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-planting.XXXXXX")
cleanup() {
    if [[ -n $WINE_DESKTOP_PID ]]; then kill "$WINE_DESKTOP_PID" 2>/dev/null || true; fi
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$1" "$work/orbelin.exe"
for plant in "${plants[@]}"; do cp "$2/$plant" "$work/$plant"; done
cp "$3" "$work/control.exe"
cp "$4" "$work/early.exe"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;oleacc,version,uxtheme=n,b"
markers=$work/markers
mkdir "$markers"
export ORBELIN_PLANTED_MARKERS
ORBELIN_PLANTED_MARKERS=$(windows_path "$markers")
# From another folder: the plants are reachable only as the program's neighbours.
cd /

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
loaded() { (cd "$markers" && find . -mindepth 1 -printf '%P ') | tr 'A-Z' 'a-z'; }
# none_loaded WHEN: no plant has loaded so far.
none_loaded() {
    local seen
    seen=$(loaded)
    [[ -z $seen ]] || fail "planted DLLs loaded $1: $seen"
}

for plant in "${plants[@]}"; do
    wine "$work/control.exe" load "$plant" >/dev/null 2>&1 || true
    if [[ " $(loaded)" != *" ${plant,,} "* ]]; then
        echo "FAIL: the control did not load the planted $plant: this test cannot see that plant" >&2
        exit 1
    fi
    rm -f "$markers"/*
done

wine "$work/early.exe" >/dev/null 2>&1 || true
none_loaded "through a delay load before main"
rm -f "$markers"/*

show_compact_window "$work/wine.log" "$work/orbelin.exe" || exit 1
none_loaded "at start"
# A screen reader asks the list and the gauge: oleacc.dll loads now.
# On the program's desktop, where its windows are; Wine's explorer returns
# at once, so the asker says when it is done.
mkdir "$work/screen-reader-markers"
ORBELIN_PLANTED_MARKERS=$(windows_path "$work/screen-reader-markers") \
    wine explorer /desktop=orbelin,1024x768 "$work/control.exe" ask "$(windows_path "$work/asked")" >/dev/null 2>&1 || true
asked() { [[ -e $work/asked ]]; }
wait_for asked || fail "the screen reader did not finish asking"
none_loaded "when a screen reader asked"
press s
wait_for caption_not_active "${COMPACT_CAPTION[@]}" || fail "S showed no open dialog"
press Escape
wait_for caption_active "${COMPACT_CAPTION[@]}" || fail "Escape did not close the open dialog"
none_loaded "with the open dialog"
printf '{1}{2}a\r\n' >"$work/film.sub"
clean_through_window "$work/film.sub" n || true
none_loaded "during a run"
((failures == 0)) || exit 1
echo "no planted DLL loaded: ${plants[*]}"
