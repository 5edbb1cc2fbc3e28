#!/usr/bin/env bash
# Drives Orbelin in a real X session, one desktop per run: a private Xvfb
# screen managed by openbox, xfwm4 (Xfce's window manager), metacity
# (GNOME's classic one), kwin (KDE's, with its Breeze frame) or no window
# manager at all; or weston, a Wayland compositor, nested on the screen with
# its X server (XWayland); or openbox or xfwm4 on a 1280 x 1024 screen with
# the program scaled. Keys and mouse are sent with xdotool, geometry is read
# back from the X server.
#
#   window_test.sh SESSION PROGRAM GRAB_SCREEN HELD_OPEN SCREENSHOT_DIR CAPTION
#
# SESSION is openbox, xfwm4, metacity, kwin, none, wayland, scaled-openbox
# or scaled-xfwm4. HELD_OPEN is the library preloaded to hold the program's
# opening of a file (held_open.cpp). CAPTION is the compact window's title as the build made
# it ("Orbelin" and the version). The shared waits and checks are in
# window/lib.sh, each scenario's steps in a file of its own beside it.
#
# ORBELIN_TEST_DISPLAYS=FIRST-LAST picks the X display numbers to try (the
# first free one is taken), so sessions run side by side.
# Prints a PASS or FAIL line for every check and exits non-zero on any FAIL.
set -euo pipefail

if [[ $# -ne 6 ]]; then
    echo "usage: $0 SESSION PROGRAM GRAB_SCREEN HELD_OPEN SCREENSHOT_DIR CAPTION" >&2
    exit 2
fi
SESSION=$1
PROGRAM=$2
GRAB=$3
HELD_OPEN=$4
SHOTS=$5
CAPTION=$6

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/window/lib.sh"
for scenario in compact whole_run button_order command_line scaled wayland; do
    source "$HERE/window/$scenario.sh"
done

# Each scenario says why it stopped early by a FAIL line; the next one runs.
run_scenario() {
    "$@" || info "(the scenario $1 stopped at its first failure)"
    stop_app
}

# The window manager, the screen and the scenarios of each session.
case $SESSION in
    openbox) wm=openbox scenarios=(scenario_compact scenario_whole_run scenario_command_line) ;;
    xfwm4 | metacity | kwin) wm=$SESSION scenarios=(scenario_compact scenario_whole_run scenario_button_order) ;;
    none) wm=none scenarios=(scenario_compact scenario_whole_run) ;;
    wayland) wm=none scenarios=(scenario_wayland) ;;
    scaled-openbox | scaled-xfwm4)
        wm=${SESSION#scaled-} scenarios=("scenario_scaled 2" "scenario_scaled 1.5")
        # A screen the results window fits on unscaled, not at 2: it is
        # moved inside, and is exactly where designed at 1.5.
        SCREEN_W=1280 SCREEN_H=1024
        ;;
    *) echo "unknown session $SESSION" >&2; exit 2 ;;
esac

if ! start_display; then
    echo "FAIL: no X display could be started (Xvfb log: $(tail -n 3 "$WORK/xvfb.log" 2>/dev/null))"
    exit 1
fi
echo "X display $DISPLAY, ${SCREEN_W}x${SCREEN_H}"

echo "=== $SESSION (window manager: $wm)"
if ! start_wm "$wm"; then
    fail "$wm did not start managing windows on $DISPLAY (log: $(tail -n 3 "$WORK/wm.log"))"
else
    for scenario in "${scenarios[@]}"; do
        # Word splitting gives a scenario its arguments (the scale).
        # shellcheck disable=SC2086
        run_scenario $scenario
    done
fi

if ((FAILURES)); then
    if [[ -s $WORK/app.log ]]; then
        info "program output (last run):"
        sed 's/^/        /' "$WORK/app.log"
    fi
    echo "window_test $SESSION: $FAILURES check(s) failed"
    exit 1
fi
echo "window_test $SESSION: all checks passed"
