#!/usr/bin/env bash
# Runs a Windows program under Wine in the test run's session: the prefix
# in ORBELIN_WINE_DIR (the build folder's wine/, set by the toolchain file),
# and the X display the session file there names.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine_session.sh"
wine_session_use "${ORBELIN_WINE_DIR:?names the Wine session folder (build/windows/wine)}"
exec wine "$@"
