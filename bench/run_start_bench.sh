#!/usr/bin/env bash
# Times the program's start against the smallest Qt Widgets program with one
# button (minimal_window.cpp, built the same way): from exec to the first
# window mapped, on a private Xvfb with openbox, timed by a small X client
# (first_map.cpp). Each round runs each program cold, after IDLE seconds
# with nothing running (as a user starts it, once), and at once again warm,
# the two programs taking turns at going first. Figures are medians; a
# ratio is the median of the round-by-round ratios. With xtrace installed
# (Debian package xtrace) it also counts the X requests each sends up to
# its window's map. Nothing is enforced.
#
#     bench/run_start_bench.sh [build]
#
# Default: build/default, already built. ROUNDS (default 15) and IDLE
# (default 3) set the rounds and the pause; ORBELIN_TEST_DISPLAYS the X
# display numbers to try (two are used with xtrace).
set -euo pipefail
export LC_ALL=C
rounds=${ROUNDS:-15}
idle=${IDLE:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../build/default}
first_map=$build/bench/orbelin_first_map
minimal=$build/bench/orbelin_minimal_window
program=$build/qt/orbelin
for file in "$first_map" "$minimal" "$program"; do
    [[ -x $file ]] || { echo "not built: $file" >&2; exit 2; }
done
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (Debian packages xvfb, openbox, x11-utils)" >&2; exit 2; }
done

WAIT=10
source "$here/../tests/e2e/x_session.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-start-bench.XXXXXX")
XVFB_PID= OPENBOX_PID=
cleanup() {
    [[ -z $OPENBOX_PID ]] || kill "$OPENBOX_PID" 2>/dev/null || true
    [[ -z $XVFB_PID ]] || kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
private_home "$work"
start_xvfb 1280x1024 "$work/xvfb.log" || { echo "no free X display in ${ORBELIN_TEST_DISPLAYS:-90-189}" >&2; exit 1; }
openbox --sm-disable >"$work/openbox.log" 2>&1 &
OPENBOX_PID=$!
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for wm_up || { echo "openbox did not start" >&2; exit 1; }

declare -A us
time_start() { us[$1]+="$("$first_map" "$2") "; }

# Untimed first runs, so both find the libraries in the page cache.
"$first_map" "$minimal" >/dev/null
"$first_map" "$program" >/dev/null
for ((round = 0; round < rounds; ++round)); do
    if ((round % 2 == 0)); then order=(minimal orbelin); else order=(orbelin minimal); fi
    for name in "${order[@]}"; do
        if [[ $name == minimal ]]; then file=$minimal; else file=$program; fi
        sleep "$idle"
        time_start "$name-cold" "$file"
        time_start "$name-warm" "$file"
    done
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios() { paste -d/ <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) | awk -F/ '{ printf "%f ", $1 / $2 }'; }
ms() { awk "BEGIN { printf \"%.1f\", $(median "${us[$1]}") / 1000 }"; }
ratio() { awk "BEGIN { printf \"%.2f\", $(median "$(ratios "${us[orbelin-$1]}" "${us[minimal-$1]}")") }"; }

echo
echo "exec to first window mapped, Xvfb + openbox, medians of $rounds rounds in turns (cold: after ${idle} s idle)"
printf '%-44s %8s %8s\n' "" cold warm
printf '%-44s %8s %8s ms\n' "orbelin_minimal_window (one button)" "$(ms minimal-cold)" "$(ms minimal-warm)"
printf '%-44s %8s %8s ms\n' "orbelin" "$(ms orbelin-cold)" "$(ms orbelin-warm)"
printf '%-44s %8s %8s\n' "orbelin / minimal (target at most 1.10)" "$(ratio cold)" "$(ratio warm)"

# X requests up to the window's map: xtrace relays the program's
# connections through a second display number and logs each request.
if command -v xtrace >/dev/null; then
    range=${ORBELIN_TEST_DISPLAYS:-90-189}
    relay=
    for n in $(seq "${range%-*}" "${range#*-}"); do
        if display_free "$n"; then relay=$n; break; fi
    done
    if [[ -n $relay ]]; then
        requests() {
            local connection sequence total=0 trace=$work/trace-${1##*/}
            "$first_map" xtrace -n -D ":$relay" -o "$trace" -- "$1" >/dev/null 2>&1
            # Each request carries its connection's number and its sequence
            # number there (hexadecimal): the last of each up to the first
            # MapWindow, summed over the connections.
            while read -r connection sequence; do
                total=$((total + 16#$sequence))
            done < <(sed -n '1,/Request(8): MapWindow/p' "$trace" |
                sed -n 's/^\([0-9]*\):<:\([0-9a-f]*\):.*/\1 \2/p' | sort -k1,1 -k2,2 | awk '{ last[$1] = $2 } END { for (c in last) print c, last[c] }')
            echo "$total"
        }
        printf '%-44s %8s\n' "X requests to the map, minimal" "$(requests "$minimal")"
        printf '%-44s %8s\n' "X requests to the map, orbelin" "$(requests "$program")"
    fi
fi
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
