#!/usr/bin/env bash
# Times the Windows build of the headless cleaner under Wine against the
# Linux build of the same driver, on the same generated 1,000,000-line file,
# in turns, round after round, from a warm page cache. A third command, the
# Windows driver on a one-line file, measures what starting a program under
# Wine costs by itself. Figures are medians; the ratio is the median of the
# round-by-round ratios. Nothing is enforced.
#
#     bench/run_wine_bench.sh [linux_build] [windows_build]
#
# Defaults: build/default and build/windows, both already built. ROUNDS
# (default 11) sets the rounds. Runs in the Windows build's Wine session
# when one is up (ctest's fixture, or wine_session.sh); otherwise starts one
# of its own, about 15 s more.
set -euo pipefail
export LC_ALL=C
rounds=${ROUNDS:-11}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
linux_build=${1:-$here/../build/default}
windows_build=${2:-$here/../build/windows}
linux_driver=$linux_build/bench/orbelin_clean_file
windows_driver=$windows_build/bench/orbelin_clean_file.exe
make_subtitles=$linux_build/bench/orbelin_make_subtitles
for program in "$linux_driver" "$windows_driver" "$make_subtitles"; do
    [[ -f $program ]] || { echo "not built: $program" >&2; exit 2; }
done

source "$here/wine_bench.sh"

big=$work/subtitles-1m.sub
"$make_subtitles" "$big" 1000000
printf '{1}{2}x\r\n' >"$work/one.sub"
cat "$big" >/dev/null

declare -A wall_us
run_timed() {
    local name=$1 start
    shift
    sync
    now_us
    start=$REPLY
    "$@" >/dev/null
    now_us
    wall_us[$name]+="$((REPLY - start)) "
}

# Untimed first runs; the outputs must be the same bytes.
"$linux_driver" "$big" "$work/linux.out"
wine "$windows_driver" "$(winpath "$big")" "$(winpath "$work/windows.out")"
if cmp -s "$work/linux.out" "$work/windows.out"; then same="identical"; else same="DIFFERENT"; fi

for ((round = 0; round < rounds; ++round)); do
    run_timed linux "$linux_driver" "$big" "$work/linux.out"
    run_timed windows wine "$windows_driver" "$(winpath "$big")" "$(winpath "$work/windows.out")"
    run_timed start wine "$windows_driver" "$(winpath "$work/one.sub")" "$(winpath "$work/one.out")"
done

secs() { calc "%.3f" "$(median "${wall_us[$1]}") / 1e6"; }
echo
echo "1,000,000 lines, $(stat -c %s "$big") bytes, medians of $rounds rounds in turns"
printf '%-52s %8s s\n' "Linux orbelin_clean_file IN OUT" "$(secs linux)"
printf '%-52s %8s s\n' "Windows orbelin_clean_file.exe IN OUT under Wine" "$(secs windows)"
printf '%-52s %8s s\n' "the same on a one-line file (starting under Wine)" "$(secs start)"
printf '%-52s %8s\n' "Wine / Linux" "$(calc "%.2f" "$(median "$(ratios "${wall_us[windows]}" "${wall_us[linux]}")")")"
printf '%-52s %8s\n' "(Wine - start) / Linux" \
    "$(calc "%.2f" "($(median "${wall_us[windows]}") - $(median "${wall_us[start]}")) / $(median "${wall_us[linux]}")")"
echo "outputs: $same"
