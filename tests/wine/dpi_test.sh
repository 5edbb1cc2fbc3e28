#!/usr/bin/env bash
# Runs the form's DPI tests (win32_tests, Dpi*) at each DPI given, with the
# session's prefix set to it as a user sets the display's scale, and sets
# the prefix back to 96 DPI afterwards, whatever happened, so the other
# tests keep the designed pixels.
#
#   dpi_test.sh WIN32_TESTS.EXE WINE_SESSION_DIR DPI...
set -euo pipefail
exe=$1
session=$2
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine_session.sh"
wine_session_use "$session"

# The next program reads the DPI when the prefix's server starts anew.
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
restore() {
    set_dpi 96
    # The session's persistent server, as wine_session_start left it.
    wineserver -p300 </dev/null >>"$session/wineserver.log" 2>&1 || true
}
trap restore EXIT

failed=()
for dpi in "$@"; do
    echo "== $dpi DPI"
    set_dpi "$dpi"
    ORBELIN_TEST_DPI=$dpi wine "$exe" --gtest_filter='Dpi*' </dev/null || failed+=("$dpi")
done
if ((${#failed[@]})); then
    echo "failed at ${failed[*]} DPI" >&2
    exit 1
fi
