#!/usr/bin/env bash
# The run command, as a new user meets it: in a fresh clone, on a machine
# without a display. The first run says what it does, a stage a line, from
# the first seconds on, builds the program alone in Release, and starts a
# private X server that only this machine reaches by VNC, behind a password,
# with the program on it in the caller's folder; everything is taken down
# when the program ends. A second run builds nothing and says nothing of it.
#
#   run_command_test.sh REPOSITORY CAPTION
#
# CAPTION is the window's title as the repository's build makes it.
#
# The clone holds the repository's working tree as it is, uncommitted
# changes to tracked files included. ORBELIN_TEST_DISPLAYS=FIRST-LAST picks
# the X display numbers it may take.
set -euo pipefail

REPO=$1
CAPTION=$2
WAIT=60         # for the server and the window, once built
FIRST_OUTPUT=30  # the first run's first line, before any build (generous: a busy machine)
BUILD_WAIT=1500  # a whole build of the program on a busy two-core machine
FAILURES=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }

for tool_and_package in ss:iproute2 xdotool:xdotool Xvnc:tigervnc-standalone-server timeout:coreutils git:git; do
    if ! command -v "${tool_and_package%%:*}" >/dev/null 2>&1; then
        echo "FAIL: '${tool_and_package%%:*}' is not installed (Debian package: ${tool_and_package#*:})"
        exit 1
    fi
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-run-test.XXXXXX")
RUN_PID=
cleanup() {
    if [[ -n $RUN_PID ]]; then
        kill "$RUN_PID" 2>/dev/null || true
        wait "$RUN_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# The fresh clone. "stash create" records the working tree as a commit
# without touching it; the shared clone reaches that commit's objects.
git() { command git -c safe.directory='*' "$@"; }
snapshot=$(git -C "$REPO" stash create)
git clone -q --shared "$REPO" "$WORK/clone"
git -C "$WORK/clone" checkout -q --detach "${snapshot:-HEAD}"

mkdir -p "$WORK/caller" "$WORK/home" "$WORK/tmp"
# start_run OUTPUT: the run command, started from the caller's folder
# without a display, its output going to OUTPUT.
start_run() {
    (
        cd "$WORK/caller"
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR HOME="$WORK/home" \
            TMPDIR="$WORK/tmp" ORBELIN_DISPLAYS="${ORBELIN_TEST_DISPLAYS:-10-99}" bash "$WORK/clone/scripts/run.sh"
    ) >"$1" 2>&1 &
    RUN_PID=$!
}

# --- the first run: stages, a line each, then the server -----------------
start_run "$WORK/first"
started=$SECONDS
said_something() { [[ -s $WORK/first ]]; }
WAIT=$FIRST_OUTPUT
if wait_for said_something; then
    pass "the first run says what it does within $((SECONDS - started)) s: $(head -n 1 "$WORK/first")"
else
    fail "the first run said nothing for $FIRST_OUTPUT s"
fi
WAIT=$BUILD_WAIT
# The build's progress is shown while it builds, not all at once at its end.
building() { grep -q '^Building ' "$WORK/first" || ! kill -0 "$RUN_PID" 2>/dev/null; }
if wait_for building && grep -q '^Building ' "$WORK/first" && [[ ! -e $WORK/clone/build/run/qt/orbelin ]]; then
    pass "the first run shows the build's progress as it goes: $(grep -m 1 '^  \[' "$WORK/first")"
else
    fail "the build's progress did not show while the program was being built"
fi
first_announced() { grep -q 'password:' "$WORK/first" || ! kill -0 "$RUN_PID" 2>/dev/null; }
wait_for first_announced || fail "the first run neither asked for the password nor ended within $BUILD_WAIT s"
WAIT=60
stages=$(sed '/^No display here/,$d' "$WORK/first")
echo "      first run: $(grep -v '^  \[' <<<"$stages" | tr '\n' '|') and $(grep -c '^  \[' <<<"$stages") progress lines"
if grep -q '^Configuring ' <<<"$stages" && grep -q '^Building ' <<<"$stages" &&
    grep -q '^  \[ *[0-9]*%\] Linking CXX executable orbelin' <<<"$stages"; then
    pass "the first run names its stages (configuring, building) and shows the build's progress"
else
    fail "the first run's stages: $(head -c 2000 "$WORK/first")"
fi
others=$(grep -vE '^(Installing |Configuring |Building |  \[ *[0-9]+%\] )' <<<"$stages" || true)
if [[ -z $others ]]; then
    pass "the first run prints its stages and the build's progress, nothing else"
else
    fail "the first run printed besides its stages: $(head -n 5 <<<"$others")"
fi
cache=$WORK/clone/build/run/CMakeCache.txt
if grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$cache" && grep -qx 'ORBELIN_TESTS:BOOL=OFF' "$cache" &&
    grep -qx 'ORBELIN_BENCH:BOOL=OFF' "$cache" && [[ ! -e $WORK/clone/build/run/tests && ! -e $WORK/clone/build/run/bench ]]; then
    pass "the run command builds the program alone, in Release, in build/run"
else
    fail "the run command's build is not the program alone in Release: $(grep -E '^(CMAKE_BUILD_TYPE|ORBELIN_)' "$cache" 2>&1 | tr '\n' ' ')"
fi
OUT=$WORK/first

announced() { grep -q 'password:' "$OUT"; }
if ! wait_for announced; then
    fail "the run command did not announce a VNC server: $(tail -n 5 "$OUT")"
    exit 1
fi
display=$(sed -n 's/.*private X server (\(:[0-9]*\)).*/\1/p' "$OUT")
port=$(sed -n 's/.*VNC: localhost:\([0-9]*\).*/\1/p' "$OUT")
password=$(sed -n 's/.*password: \([A-Za-z0-9]*\).*/\1/p' "$OUT")
echo "      $(sed -n '/^No display here/,$p' "$OUT" | head -n 3 | tr '\n' '|')"
if [[ -n $display && -n $port && ${#password} -ge 8 ]]; then
    pass "no display: the run command names its X server ($display), the VNC port ($port) and a password"
else
    fail "the run command's announcement lacks the display, port or password: $(cat "$OUT")"
    exit 1
fi
announcement_lines() { sed -n '/^No display here/,$p' "$1" | wc -l; }
if (($(announcement_lines "$OUT") <= 4)); then
    pass "once built, the run command prints little ($(announcement_lines "$OUT") lines)"
else
    fail "once built, the run command printed $(announcement_lines "$OUT") lines"
fi

# Every listening socket on the port is on a loopback address.
listeners() { ss -ltnH "sport = :$port" | awk '{print $4}'; }
addresses=$(listeners | tr '\n' ' ')
if [[ -n $addresses ]] && ! listeners | grep -qvE '^(127\.0\.0\.1|\[::1\]):'; then
    pass "the VNC server listens on loopback addresses only: $addresses"
else
    fail "the VNC server listens on: ${addresses:-nothing}"
fi
outside=$(hostname -I 2>/dev/null | awk '{print $1}')
if [[ -n $outside ]]; then
    if timeout 5 bash -c "exec 3<>/dev/tcp/$outside/$port" 2>/dev/null; then
        fail "the VNC port answers on $outside, not only on loopback"
    else
        pass "the VNC port does not answer on this machine's address $outside"
    fi
fi

# The server speaks RFB and offers password authentication (2) only, never none (1).
greeting=$(/usr/bin/python3 - "$port" <<'PY' 2>&1 || true
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10) as s:
    version = s.recv(12)
    s.sendall(b"RFB 003.008\n")
    count = s.recv(1)[0]
    types = b""
    while len(types) < count:
        types += s.recv(count - len(types))
    print(version.decode().strip(), *list(types))
PY
)
if [[ $greeting == "RFB 003.008 2" ]]; then
    pass "the VNC server asks for the password, nothing else (RFB greeting and security types: $greeting)"
else
    fail "the VNC server's greeting and security types: $greeting"
fi

main_window() { DISPLAY=$display xdotool search --onlyvisible --name "$(title_pattern "$CAPTION")" 2>/dev/null | head -n 1; }
window_up() { [[ -n $(main_window) ]]; }
if wait_for window_up; then
    pass "the program's window is shown on $display"
else
    fail "no '$CAPTION' window came on $display"
    exit 1
fi
app_pid=$(DISPLAY=$display xdotool getwindowpid "$(main_window)")
if [[ $(readlink "/proc/$app_pid/cwd") == "$WORK/caller" ]]; then
    pass "the program runs in the folder the run command was called from"
else
    fail "the program runs in $(readlink "/proc/$app_pid/cwd"), not in $WORK/caller"
fi
server_pid=$(ss -ltnpH "sport = :$port" | sed -n 's/.*pid=\([0-9]*\).*/\1/p' | head -n 1)

# Alt+F4 ends the program; the run command then takes everything down.
# The server may go away under xdotool before it has said goodbye.
DISPLAY=$display xdotool key alt+F4 2>/dev/null || true
run_ended() { ! kill -0 "$RUN_PID" 2>/dev/null; }
if wait_for run_ended; then
    status=0
    wait "$RUN_PID" || status=$?
    RUN_PID=
    [[ $status == 0 ]] && pass "the run command ends with the program, exit code 0" ||
        fail "the run command ended with exit code $status"
else
    fail "the run command did not end after the program was closed"
    exit 1
fi
# (ss names the listening process only to root.)
if [[ -z $(listeners) ]] && { [[ -z $server_pid ]] || ! kill -0 "$server_pid" 2>/dev/null; } &&
    [[ ! -e /tmp/.X${display#:}-lock ]] &&
    [[ -z $(ls -A "$WORK/tmp") ]]; then
    pass "the X server, its VNC port and its password file are gone"
else
    fail "something of the private server is left (port: $(listeners), server pid ${server_pid:-?})"
fi

# --- a second run: built already, it says nothing of building ------------
OUT=$WORK/second
start_run "$OUT"
if wait_for announced; then
    before=$(sed '/^No display here/,$d' "$OUT")
    [[ -z $before ]] && pass "a second run builds nothing and prints nothing before its server's announcement" ||
        fail "a second run printed before its server's announcement: $(head -n 5 <<<"$before")"
    display=$(sed -n 's/.*private X server (\(:[0-9]*\)).*/\1/p' "$OUT")
    wait_for window_up || fail "no '$CAPTION' window came on $display in the second run"
    DISPLAY=$display xdotool key alt+F4 2>/dev/null || true
    if wait_for run_ended; then
        wait "$RUN_PID" || true
        RUN_PID=
    else
        fail "the second run did not end after the program was closed"
    fi
else
    fail "the second run did not announce a VNC server: $(tail -n 5 "$OUT")"
fi

if ((FAILURES)); then
    echo "run_command_test: $FAILURES check(s) failed"
    exit 1
fi
echo "run_command_test: all checks passed"
