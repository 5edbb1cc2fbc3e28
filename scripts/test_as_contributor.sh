#!/usr/bin/env bash
# The test command (scripts/test.sh) as contributors run it on their own
# machines rather than on a bare CI machine, each case from a fresh clone of
# this checkout (uncommitted changes included):
#
#   themes     with Qt's GTK platform theme and qt6ct installed and
#              QT_QPA_PLATFORMTHEME=qt6ct set
#   non-root   as a normal user who has sudo (made for the purpose); the
#              tests that need root say why they skip
#   desktop    from a terminal inside a running desktop session: an X
#              server on :0 with openbox, a session bus, a WAYLAND_DISPLAY,
#              a German LANG, XDG_CURRENT_DESKTOP, a dark theme and a scale
#   again      a second time in the same checkout (the first case's clone,
#              or a fresh one run twice)
#   busy       with two busy processes (yes > /dev/null) beside it
#
#   test_as_contributor.sh [CASE...]     all five unless cases are given
#
# ORBELIN_TEST_PRESETS (see test.sh) is passed on, to run fewer presets.
# Prints each case's result and wall time; exits non-zero if any failed.
# The whole test command takes about 25 minutes on a two-core machine, so
# this is not part of .ci/run. Runs as root: it makes a user and a desktop.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
source "$here/setup.sh"

all_cases=(themes non-root desktop again busy)
cases=("$@")
((${#cases[@]})) || cases=("${all_cases[@]}")
for case_name in "${cases[@]}"; do
    [[ " ${all_cases[*]} " == *" $case_name "* ]] ||
        { echo "unknown case '$case_name' (cases: ${all_cases[*]})" >&2; exit 2; }
done
if ((EUID != 0)); then
    echo "test_as_contributor.sh: run it as root (it makes a user and starts a desktop)" >&2
    exit 2
fi

CONTRIBUTOR=orbelin-contributor
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-contributor.XXXXXX")
chmod 755 "$work"
logs=$work/logs
mkdir -p "$logs"
started_pids=()
cleanup() {
    local pid
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    # The clones with their builds are large; the logs stay.
    find "$work" -mindepth 1 -maxdepth 1 -name 'clone-*' -exec rm -rf {} +
    echo "logs: $logs"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# fresh_clone NAME: a clone of this checkout as it is, in $work/clone-NAME.
fresh_clone() {
    local dir=$work/clone-$1 snapshot
    # "stash create" records the working tree as a commit without touching it.
    snapshot=$(git -C "$repo" stash create)
    git clone -q "$repo" "$dir"
    git -C "$repo" push -q "$dir" "${snapshot:-HEAD}:refs/heads/contributor-snapshot"
    git -C "$dir" checkout -q --detach contributor-snapshot
    echo "$dir"
}

# run_test_command NAME DIR [COMMAND PREFIX...]: runs scripts/test.sh in DIR
# with the prefix (env, sudo ...), logs to $logs/NAME.log, prints and records
# the result and the wall time.
results=()
run_test_command() {
    local name=$1 dir=$2 status=0 start=$SECONDS took
    shift 2
    echo "== $name: running the test command in $dir (log: $logs/$name.log)"
    (cd "$dir" && "$@" env ORBELIN_TEST_PRESETS="${ORBELIN_TEST_PRESETS:-}" bash scripts/test.sh) \
        >"$logs/$name.log" 2>&1 || status=$?
    took=$((SECONDS - start))
    local verdict=PASS
    ((status == 0)) || verdict="FAIL (exit $status)"
    results+=("$(printf '%-22s %-16s %3d min %02d s' "$name" "$verdict" $((took / 60)) $((took % 60)))")
    echo "== ${results[-1]}"
    grep -E '^(FAIL|SKIP)|tests? failed|\(Failed\)|\(Skipped\)|Not Run' "$logs/$name.log" | head -n 30 || true
    return "$status"
}

# The presets' env: unset means all three, as test.sh would have it.
[[ -n ${ORBELIN_TEST_PRESETS:-} ]] || unset ORBELIN_TEST_PRESETS
with_presets() { if [[ -n ${ORBELIN_TEST_PRESETS:-} ]]; then echo "ORBELIN_TEST_PRESETS=$ORBELIN_TEST_PRESETS"; fi; }

# -------------------------------------------------------------- the cases --

first_clone=
case_themes() {
    install_missing qt6-gtk-platformtheme qt6ct
    local dir
    dir=$(fresh_clone themes)
    first_clone=${first_clone:-$dir}
    run_test_command themes "$dir" env QT_QPA_PLATFORMTHEME=qt6ct
}

case_non_root() {
    install_missing sudo
    id "$CONTRIBUTOR" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$CONTRIBUTOR"
    echo "$CONTRIBUTOR ALL=(ALL) NOPASSWD: ALL" >"/etc/sudoers.d/$CONTRIBUTOR"
    chmod 440 "/etc/sudoers.d/$CONTRIBUTOR"
    local dir
    dir=$(fresh_clone non-root)
    chown -R "$CONTRIBUTOR:" "$dir"
    # Not the first clone for "again": that one is the user's, not root's.
    run_test_command non-root "$dir" sudo -u "$CONTRIBUTOR" -H
}

# A desktop session on :0, as a contributor's terminal inside it has it.
desktop_env=()
start_desktop() {
    install_missing xvfb openbox dbus-daemon dbus-x11 locales python3
    if ! locale -a | grep -qi '^de_DE\.utf-\?8$'; then
        sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        locale-gen >/dev/null
    fi
    if [[ -e /tmp/.X0-lock || -e /tmp/.X11-unix/X0 ]]; then
        echo "desktop: display :0 is taken already" >&2
        return 1
    fi
    local runtime=$work/desktop-runtime deadline
    mkdir -p "$runtime" && chmod 700 "$runtime"
    Xvfb :0 -screen 0 1280x1024x24 -nolisten tcp >"$logs/desktop-xvfb.log" 2>&1 &
    started_pids+=("$!")
    deadline=$((SECONDS + 30))
    until DISPLAY=:0 xprop -root >/dev/null 2>&1; do
        ((SECONDS < deadline)) || { echo "desktop: Xvfb :0 did not start" >&2; return 1; }
        sleep 0.2
    done
    DISPLAY=:0 openbox >"$logs/desktop-openbox.log" 2>&1 &
    started_pids+=("$!")
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus.address" 4>"$work/bus.pid"
    started_pids+=("$(cat "$work/bus.pid")")
    # A Wayland socket that listens, as a compositor's would.
    python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(1); time.sleep(1e9)' "$runtime/wayland-0" &
    started_pids+=("$!")
    desktop_env=(
        DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR="$runtime"
        DBUS_SESSION_BUS_ADDRESS="$(cat "$work/bus.address")" SESSION_MANAGER=local/orbelin:@/tmp/.ICE-unix/1
        XDG_CURRENT_DESKTOP=XFCE XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=xfce DESKTOP_SESSION=xfce
        XDG_CONFIG_DIRS=/etc/xdg/xdg-xfce:/etc/xdg XDG_DATA_DIRS=/usr/share/xfce4:/usr/local/share:/usr/share
        LANG=de_DE.UTF-8 LANGUAGE=de_DE:de LC_ALL=de_DE.UTF-8
        QT_QPA_PLATFORMTHEME=qt6ct QT_STYLE_OVERRIDE=fusion QT_SCALE_FACTOR=1.5 QT_AUTO_SCREEN_SCALE_FACTOR=1
        GTK_THEME=Adwaita:dark GDK_SCALE=2
    )
}

case_desktop() {
    start_desktop || { results+=("$(printf '%-22s %-16s' desktop 'NOT RUN')"); return 1; }
    local dir
    dir=$(fresh_clone desktop)
    first_clone=${first_clone:-$dir}
    run_test_command desktop "$dir" env "${desktop_env[@]}"
}

case_again() {
    local dir=$first_clone
    if [[ -z $dir ]]; then
        dir=$(fresh_clone again)
        run_test_command again-first "$dir" || true
    fi
    run_test_command again "$dir"
}

case_busy() {
    local dir pid busy=() status=0
    dir=$(fresh_clone busy)
    first_clone=${first_clone:-$dir}
    for _ in 1 2; do
        yes >/dev/null &
        busy+=("$!")
        started_pids+=("$!")
    done
    run_test_command busy "$dir" || status=$?
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    return "$status"
}

failed=0
echo "cases: ${cases[*]}; presets: ${ORBELIN_TEST_PRESETS:-default sanitize windows}"
for case_name in "${cases[@]}"; do
    "case_${case_name//-/_}" || failed=1
done
echo
echo "case                   result           wall time   ($(with_presets))"
printf '%s\n' "${results[@]}"
exit "$failed"
