#!/usr/bin/env bash
# Installs what is missing, builds the program (nothing else) and starts it
# in the folder this was called from, so its open dialog starts there.
#
# Without a display it starts a private X server instead, with openbox for
# the window's frame, that a VNC viewer reaches on this machine's loopback
# address only, behind a one-time password; it ends with the program.
# ORBELIN_DISPLAYS=FIRST-LAST picks the X display numbers it may take.
set -euo pipefail
caller_dir=$PWD
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

# Only the program is built, in Release, in a folder of its own: no test or
# benchmark is configured, and nothing they need is installed. A first run
# says what it is doing, a stage a line; once built it says nothing.
install_missing "${PROGRAM_PACKAGES[@]}"
build_log=$(mktemp "${TMPDIR:-/tmp}/orbelin-build.XXXXXX")
build_failed() {
    tail -n 30 "$build_log" >&2
    echo "run.sh: the build failed; the whole log is in $build_log" >&2
    exit 1
}
if [[ ! -f build/run/CMakeCache.txt ]]; then
    echo "Configuring the program's build in build/run ..."
    cmake --preset run >"$build_log" 2>&1 || build_failed
fi
# Make's own progress lines, only those of work actually done, as they come.
show_progress() {
    local line started=
    while IFS= read -r line; do
        [[ $line =~ ^\[\ *[0-9]+%\]\ (Building|Linking|Rendering|Running|Generating) ]] || continue
        [[ -n $started ]] || echo "Building the program ..."
        started=1
        echo "  $line"
    done
}
cmake --build --preset run -j "$(nproc)" 2>&1 | tee -a "$build_log" | show_progress || build_failed
rm -f "$build_log"
program=$PWD/build/run/qt/orbelin

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} || -n ${QT_QPA_PLATFORM:-} ]]; then
    cd "$caller_dir"
    exec "$program"
fi

# ---------------------------------------------------- no display: VNC --

install_missing tigervnc-standalone-server tigervnc-tools openbox x11-utils
private=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-vnc.XXXXXX")
server_pid=
wm_pid=
program_pid=
stop() {
    local pid
    for pid in $program_pid $wm_pid $server_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$private"
}
trap stop EXIT
trap 'exit 130' INT TERM

password=$(head -c 48 /dev/urandom | base64 -w 0 | tr -dc 'A-Za-z0-9' | cut -c 1-8)
vncpasswd -f <<<"$password" >"$private/passwd"
chmod 600 "$private/passwd"

# Takes the first free display number of the range; another server may
# take a number at the same moment, so ours must own the lock it waits for.
start_server() {
    local range=${ORBELIN_DISPLAYS:-10-99} n deadline
    for n in $(seq "${range%-*}" "${range#*-}"); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvnc ":$n" -localhost -rfbport $((5900 + n)) -rfbauth "$private/passwd" -SecurityTypes VncAuth \
            -nolisten tcp -geometry 1024x768 -depth 24 -desktop Orbelin >"$private/server.log" 2>&1 &
        server_pid=$!
        deadline=$((SECONDS + 20))
        while kill -0 "$server_pid" 2>/dev/null && ((SECONDS < deadline)); do
            if [[ $(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock") == "$server_pid" ]] &&
                DISPLAY=":$n" xprop -root >/dev/null 2>&1; then
                display=$n
                return 0
            fi
            sleep 0.1
        done
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=
    done
    return 1
}

if ! start_server; then
    echo "run.sh: no display, and no private X server could be started: $(tail -n 2 "$private/server.log" 2>/dev/null)" >&2
    exit 1
fi
export DISPLAY=:$display
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    mkdir -m 700 "$private/runtime"
    export XDG_RUNTIME_DIR=$private/runtime
fi
openbox --sm-disable >"$private/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

port=$((5900 + display))
echo "No display here: Orbelin runs on a private X server ($DISPLAY) that a VNC viewer reaches only from this machine."
echo "  VNC: localhost:$port   password: $password   (both end with the program)"
echo "  From another machine: ssh -L $port:localhost:$port $(hostname), then point the viewer at localhost:$port."
cd "$caller_dir"
# Waited for in the background, so that an interrupt takes everything down at once.
"$program" &
program_pid=$!
status=0
wait "$program_pid" || status=$?
program_pid=
exit "$status"
