#!/usr/bin/env bash
# Times the whole cleaning run through the Windows form under Wine against
# the headless driver, on the same generated 1,000,000-line file, in turns,
# round after round. The form's run goes from the open dialog's close to the
# results window painted (load, clean, list); in the same process the core
# alone loads, cleans and saves the file; then the Windows build of the
# headless driver does that in a process of its own, timed from inside
# (--phases) and as a whole command. Each round runs each program cold,
# after IDLE seconds with nothing running (as a user runs it, once), and at
# once again warm, the two taking turns at going first. Figures are
# medians; a ratio is the median of the round-by-round ratios. Nothing is
# enforced.
#
#     bench/run_wine_form_bench.sh [windows_build]
#
# Default: build/windows, already built. ROUNDS (default 7) and IDLE
# (default 3) set the rounds and the pause. Runs in the build's Wine session when one is up (ctest's fixture,
# or wine_session.sh); otherwise starts one of its own, about 15 s more.
set -euo pipefail
export LC_ALL=C
rounds=${ROUNDS:-7}
idle=${IDLE:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
windows_build=${1:-$here/../build/windows}
form_bench=$windows_build/bench/orbelin_form_bench.exe
driver=$windows_build/bench/orbelin_clean_file.exe
make_subtitles=$windows_build/bench/orbelin_make_subtitles.exe
for program in "$form_bench" "$driver" "$make_subtitles"; do
    [[ -f $program ]] || { echo "not built: $program" >&2; exit 2; }
done

source "$here/wine_bench.sh"

big=$work/subtitles-1m.sub
wine "$make_subtitles" "$(winpath "$big")" 1000000
cat "$big" >/dev/null

declare -A ms
add() { ms[$1]+="$2 "; }

# Untimed first runs.
wine "$form_bench" "$(winpath "$big")" 1 >/dev/null
wine "$driver" "$(winpath "$big")" "$(winpath "$work/driver.out")"

run_form() {
    local form core
    read -r _ form _ core < <(wine "$form_bench" "$(winpath "$big")" 1)
    add "form-$1" "$form"
    add "core-$1" "$core"
}
run_driver() {
    local start phases
    now_us
    start=$REPLY
    phases=$(wine "$driver" --phases "$(winpath "$big")" "$(winpath "$work/driver.out")" 2>&1 >/dev/null)
    now_us
    add "driver_wall-$1" "$(calc "%.1f" "($REPLY - $start) / 1000")"
    add "driver-$1" "$(awk '$1 == "load" || $1 == "clean" || $1 == "save" { t += $2 } END { printf "%.1f", t }' <<<"$phases")"
}
for ((round = 0; round < rounds; ++round)); do
    if ((round % 2 == 0)); then order=(form driver); else order=(driver form); fi
    for name in "${order[@]}"; do
        sleep "$idle"
        "run_$name" cold
        "run_$name" warm
    done
done

both() { printf '%8s %8s' "$(median "${ms[$1-cold]}")" "$(median "${ms[$1-warm]}")"; }
ratio() {
    printf '%8s %8s' "$(calc "%.2f" "$(median "$(ratios "${ms[$1-cold]}" "${ms[$2-cold]}")")")" \
        "$(calc "%.2f" "$(median "$(ratios "${ms[$1-warm]}" "${ms[$2-warm]}")")")"
}
echo
echo "1,000,000 lines, $(stat -c %s "$big") bytes in ${TMPDIR:-/tmp}, medians of $rounds rounds in turns, under Wine (cold: after ${idle} s idle)"
printf '%-60s %8s %8s\n' "" cold warm
printf '%-60s %s ms\n' "form: dialog closed to results window painted" "$(both form)"
printf '%-60s %s ms\n' "core load+clean+save, same process" "$(both core)"
printf '%-60s %s ms\n' "orbelin_clean_file.exe: load+clean+save, its own process" "$(both driver)"
printf '%-60s %s ms\n' "orbelin_clean_file.exe: the whole command" "$(both driver_wall)"
printf '%-60s %s\n' "form / core (same process)" "$(ratio form core)"
printf '%-60s %s\n' "form / driver (load+clean+save)" "$(ratio form driver)"
printf '%-60s %s\n' "form / driver (whole command)" "$(ratio form driver_wall)"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
