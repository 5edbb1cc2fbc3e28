#!/usr/bin/env bash
# Times the Windows build of the headless cleaner under Wine against its
# floor, a minimal Win32 C program doing the same job (windows/minimal_clean.c,
# kernel32 and the C runtime only), and against the Linux build of the same
# driver, on the same generated 1,000,000-line file; and the two Windows
# programs again on a one-line file, where starting a program under Wine is
# nearly all there is. Each round runs each command cold, after IDLE
# seconds with nothing running (as a user runs it, once), and at once again
# warm, in turns, the order turning from round to round. Figures are
# medians; a ratio is the median of the round-by-round ratios. Nothing is
# enforced.
#
#     bench/run_wine_bench.sh [linux_build] [windows_build]
#
# Defaults: build/default and build/windows, both already built. ROUNDS
# (default 11) and IDLE (default 3) set the rounds and the pause. Runs in
# the Windows build's Wine session when one is up (ctest's fixture, or
# wine_session.sh); otherwise starts one of its own, about 15 s more.
set -euo pipefail
export LC_ALL=C
rounds=${ROUNDS:-11}
idle=${IDLE:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
linux_build=${1:-$here/../build/default}
windows_build=${2:-$here/../build/windows}
linux_driver=$linux_build/bench/orbelin_clean_file
windows_driver=$windows_build/bench/orbelin_clean_file.exe
minimal=$windows_build/bench/orbelin_minimal_clean.exe
make_subtitles=$linux_build/bench/orbelin_make_subtitles
for program in "$linux_driver" "$windows_driver" "$minimal" "$make_subtitles"; do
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
# The commands, by name.
run_command() {
    case $1 in
        linux) "$linux_driver" "$big" "$work/linux.out" ;;
        windows) wine "$windows_driver" "$(winpath "$big")" "$(winpath "$work/windows.out")" ;;
        minimal) wine "$minimal" "$(winpath "$big")" "$(winpath "$work/minimal.out")" ;;
        windows-one) wine "$windows_driver" "$(winpath "$work/one.sub")" "$(winpath "$work/one.out")" ;;
        minimal-one) wine "$minimal" "$(winpath "$work/one.sub")" "$(winpath "$work/one-minimal.out")" ;;
    esac
}
commands=(linux windows minimal windows-one minimal-one)

# Untimed first runs; the outputs must be the same bytes.
for name in "${commands[@]}"; do run_command "$name"; done
same=identical
for out in windows minimal; do cmp -s "$work/linux.out" "$work/$out.out" || same="DIFFERENT ($out)"; done

for ((round = 0; round < rounds; ++round)); do
    for ((i = 0; i < ${#commands[@]}; ++i)); do
        name=${commands[(i + round) % ${#commands[@]}]}
        sleep "$idle"
        run_timed "$name-cold" run_command "$name"
        run_timed "$name-warm" run_command "$name"
    done
done

ms() { calc "%.1f" "$(median "${wall_us[$1]}") / 1000"; }
ratio() { calc "%.2f" "$(median "$(ratios "${wall_us[$1]}" "${wall_us[$2]}")")"; }
row() { printf '%-58s %8s %8s%s\n' "$1" "$2" "$3" "${4:-}"; }
echo
echo "1,000,000 lines, $(stat -c %s "$big") bytes in ${TMPDIR:-/tmp}, medians of $rounds rounds in turns (cold: after ${idle} s idle)"
row "" cold warm
for name in "${commands[@]}"; do
    case $name in
        linux) label="Linux orbelin_clean_file IN OUT" ;;
        windows) label="orbelin_clean_file.exe IN OUT under Wine" ;;
        minimal) label="orbelin_minimal_clean.exe IN OUT under Wine" ;;
        windows-one) label="orbelin_clean_file.exe on a one-line file" ;;
        minimal-one) label="orbelin_minimal_clean.exe on a one-line file" ;;
    esac
    row "$label" "$(ms "$name-cold")" "$(ms "$name-warm")" " ms"
done
row "driver / minimal, 1,000,000 lines (target at most 1.15)" "$(ratio windows-cold minimal-cold)" "$(ratio windows-warm minimal-warm)"
row "driver / minimal, one line (target at most 1.15)" "$(ratio windows-one-cold minimal-one-cold)" "$(ratio windows-one-warm minimal-one-warm)"
row "Wine / Linux, the driver" "$(ratio windows-cold linux-cold)" "$(ratio windows-warm linux-warm)"
echo "outputs: $same"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
