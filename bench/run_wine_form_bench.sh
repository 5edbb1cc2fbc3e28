#!/usr/bin/env bash
# Times the whole cleaning run through the Windows form under Wine against
# the headless driver, on the same generated 1,000,000-line file, in turns,
# round after round. The form's run goes from the open dialog's close to the
# results window painted (load, clean, list); in the same process the core
# alone loads, cleans and saves the file; then the Windows build of the
# headless driver does that in a process of its own, timed from inside
# (--phases) and as a whole command. Figures are medians; a ratio is the
# median of the round-by-round ratios. Nothing is enforced.
#
#     bench/run_wine_form_bench.sh [windows_build]
#
# Default: build/windows, already built. ROUNDS (default 7) sets the
# rounds. Runs in the build's Wine session when one is up (ctest's fixture,
# or wine_session.sh); otherwise starts one of its own, about 15 s more.
set -euo pipefail
export LC_ALL=C
rounds=${ROUNDS:-7}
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

for ((round = 0; round < rounds; ++round)); do
    read -r _ form _ core < <(wine "$form_bench" "$(winpath "$big")" 1)
    add form "$form"
    add core "$core"
    now_us
    start=$REPLY
    phases=$(wine "$driver" --phases "$(winpath "$big")" "$(winpath "$work/driver.out")" 2>&1 >/dev/null)
    now_us
    add driver_wall "$(calc "%.1f" "($REPLY - $start) / 1000")"
    add driver "$(awk '$1 == "load" || $1 == "clean" || $1 == "save" { t += $2 } END { printf "%.1f", t }' <<<"$phases")"
done

echo
echo "1,000,000 lines, $(stat -c %s "$big") bytes, medians of $rounds rounds in turns, under Wine"
printf '%-60s %8s ms\n' "form: dialog closed to results window painted" "$(median "${ms[form]}")"
printf '%-60s %8s ms\n' "core load+clean+save, same process" "$(median "${ms[core]}")"
printf '%-60s %8s ms\n' "orbelin_clean_file.exe: load+clean+save, its own process" "$(median "${ms[driver]}")"
printf '%-60s %8s ms\n' "orbelin_clean_file.exe: the whole command" "$(median "${ms[driver_wall]}")"
printf '%-60s %8s\n' "form / core (same process)" "$(calc "%.2f" "$(median "$(ratios "${ms[form]}" "${ms[core]}")")")"
printf '%-60s %8s\n' "form / driver (load+clean+save)" "$(calc "%.2f" "$(median "$(ratios "${ms[form]}" "${ms[driver]}")")")"
printf '%-60s %8s\n' "form / driver (whole command)" "$(calc "%.2f" "$(median "$(ratios "${ms[form]}" "${ms[driver_wall]}")")")"
