#!/usr/bin/env bash
# stack_overrun_test.sh STACK_OVERRUN.EXE WINE_SESSION_DIR
# Runs stack_overrun.exe in the test run's Wine session. A test before this
# one may have ended the session's server (the DPI test does); one started
# here by wine itself would hold this test's output open for minutes, so
# the server is started first with its output elsewhere, as the session
# starts it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../wine/wine_session.sh"
wine_session_use "$2"
# Says so and does nothing when the server runs already.
wineserver -p300 </dev/null >/dev/null 2>&1 || true
# Its output through a file: no process wine leaves behind holds our pipe.
log=$(mktemp "${TMPDIR:-/tmp}/orbelin-stack-overrun.XXXXXX")
trap 'rm -f "$log"' EXIT
status=0
wine "$1" >"$log" 2>&1 </dev/null || status=$?
cat "$log"
exit "$status"
