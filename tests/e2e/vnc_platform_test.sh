#!/usr/bin/env bash
# Qt's VNC platform, which has no window manager: a VNC user opens a file,
# Alt+F4 asks the question, Alt+F4 on the question cancels it, and Enter
# saves. Qt's VNC server listens on every network interface, so it runs in
# a private network namespace that has nothing but its own loopback.
#
#   vnc_platform_test.sh PROGRAM
#
# Exits 77 (skipped) where no private network namespace can be made.
set -euo pipefail

PROGRAM=$1
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/../test_environment.sh"
if ! unshare -n true 2>/dev/null; then
    echo "SKIP: no private network namespace here (unshare -n needs root); Qt's VNC server is not started in the open"
    exit 77
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-vnc-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
trap 'exit 130' INT TERM
printf '{1025}{1090}Good evening.\r\n{5}{6}end' >"$WORK/film.sub"
printf 'Good evening.\r\nend\r\n' >"$WORK/expected"
mkdir -m 700 "$WORK/runtime"

status=0
HOME=$WORK XDG_RUNTIME_DIR=$WORK/runtime timeout 120 unshare -n bash -c '
    ip link set lo up
    QT_QPA_PLATFORM=vnc:port=5900:size=1024x768 "$1" >"$2/app.log" 2>&1 &
    app=$!
    /usr/bin/python3 "$3/rfb_keys.py" 5900 s "text:$2/film.sub" Return Alt_L+F4 Alt_L+F4 Alt_L+F4 Return ||
        { kill "$app"; wait "$app"; exit 3; }
    wait "$app"
' vnc "$PROGRAM" "$WORK" "$HERE" || status=$?

if [[ $status == 0 ]] && cmp -s "$WORK/expected" "$WORK/film.sub.clean"; then
    echo "PASS: on Qt's VNC platform, S, the path, Enter, Alt+F4, Alt+F4 (cancels the question), Alt+F4, Enter saves the cleaned lines and ends with code 0"
    exit 0
fi
echo "FAIL: on Qt's VNC platform the run ended with code $status; saved: $(od -An -c "$WORK/film.sub.clean" 2>/dev/null | tr -s ' ' | tr -d '\n' || echo nothing)"
sed 's/^/      /' "$WORK/app.log" 2>/dev/null || true
exit 1
