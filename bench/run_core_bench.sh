#!/usr/bin/env bash
# Times the headless cleaner as a user runs it, once, on memory that sat
# idle, on a generated 1,000,000-line subtitle file: against the floor of its
# own design (orbelin_floor_clean_file: read whole, two memchr cuts a line,
# write, flush, rename), against sed doing the same two cuts and against cat
# merely copying the bytes; and, given BASELINE, against another build's
# driver in the same rounds.
#
# Cold: every command runs after an idle pause (PAUSE seconds, default 2),
# the order of the commands turning from round to round. Warm, beside it:
# every command runs right after its own untimed run, on the memory the
# kernel has just taken back from it, as benchmarks usually run. Figures are
# medians over the rounds; each ratio is the median of the ratios taken
# round by round. Peak memory comes from GNU time (Debian package `time`).
# The targets are reported, not enforced.
#
#     bench/run_core_bench.sh [path/to/orbelin_clean_file]
#
# ROUNDS (default 11) sets the rounds; BASELINE=path/to/orbelin_clean_file
# adds that driver; LINES10M=1 adds the peak memory at 10,000,000 lines.
# Builds nothing; by default uses build/default/bench/orbelin_clean_file.
set -euo pipefail

# One locale for sed's byte matching and for the arithmetic below.
export LC_ALL=C
rounds=${ROUNDS:-11}
pause=${PAUSE:-2}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
driver=${1:-$here/../build/default/bench/orbelin_clean_file}
if [[ ! -x $driver ]]; then
    echo "orbelin_clean_file not found at $driver" >&2
    echo "usage: $0 [path/to/orbelin_clean_file]" >&2
    exit 2
fi
bench_dir=$(dirname "$driver")
make_subtitles=$bench_dir/orbelin_make_subtitles
floor=$bench_dir/orbelin_floor_clean_file
for program in "$make_subtitles" "$floor"; do
    [[ -x $program ]] || { echo "$(basename "$program") not found beside the driver" >&2; exit 2; }
done
baseline=${BASELINE:-}
[[ -z $baseline || -x $baseline ]] || { echo "BASELINE is no program: $baseline" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed for peak memory" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-core-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

now_us() { REPLY=${EPOCHREALTIME//[.,]/}; }

declare -A wall_us rss_kb

# run_timed KEY OUTPUT COMMAND...: runs COMMAND once with stdout to OUTPUT;
# appends its wall time (µs) to wall_us[KEY] and its peak memory (KiB) to
# rss_kb[KEY].
run_timed() {
    local key=$1 out=$2
    shift 2
    local start status=0
    now_us
    start=$REPLY
    /usr/bin/time -f %M -o "$work/rss" "$@" >"$out" || status=$?
    now_us
    if ((status != 0)); then
        echo "$key failed with status $status" >&2
        exit 1
    fi
    wall_us[$key]+="$((REPLY - start)) "
    rss_kb[$key]+="$(tail -n 1 "$work/rss") "
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# ratios A B: the round-by-round quotients of two lists of times.
ratios() { paste -d/ <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) | awk -F/ '{ printf "%f ", $1 / $2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { awk "BEGIN { print (($1) ? \"met\" : \"MISSED\") }"; }

sed_script='s/^[^}]*}//;s/^[^}]*}//'

# command NAME INPUT: the command line of NAME on INPUT; its output goes to stdout or $work/NAME.out.
command_of() {
    case $1 in
    driver) REPLY_CMD=("$driver" "$2" "$work/driver.out") ;;
    baseline) REPLY_CMD=("$baseline" "$2" "$work/baseline.out") ;;
    floor) REPLY_CMD=("$floor" "$2" "$work/floor.out") ;;
    sed) REPLY_CMD=(sed "$sed_script" "$2") ;;
    cat) REPLY_CMD=(cat "$2") ;;
    esac
}

# run NAME MODE INPUT [SUFFIX]: one timed run of NAME, cold or warm.
run() {
    local name=$1 mode=$2 input=$3 suffix=${4:-}
    command_of "$name" "$input"
    sync  # earlier outputs written back first, so their flushing is not charged to this run
    if [[ $mode == cold ]]; then
        sleep "$pause"
    else
        "${REPLY_CMD[@]}" >"$work/$name.stdout"
    fi
    run_timed "$name-$mode$suffix" "$work/$name.stdout" "${REPLY_CMD[@]}"
}

names="driver floor sed cat"
[[ -n $baseline ]] && names="driver baseline floor sed cat"

# --- 1,000,000 lines ----------------------------------------------------------
big=$work/subtitles-1m.sub
"$make_subtitles" "$big" 1000000
big_bytes=$(stat -c %s "$big")
big_lines=$(wc -l <"$big")
cat "$big" >/dev/null

# The driver ends lines with CR LF; sed keeps each input line's CR before the
# LF it writes, so equal outputs are equal byte for byte.
"$driver" "$big" "$work/driver.out"
"$floor" "$big" "$work/floor.out"
sed "$sed_script" "$big" >"$work/sed.out"
same="identical ($(stat -c %s "$work/driver.out") bytes)"
for other in floor sed; do
    cmp -s "$work/driver.out" "$work/$other.out" || same="DIFFERENT from $other's: $(cmp "$work/driver.out" "$work/$other.out" 2>&1 | head -n 1 || true)"
done

for ((round = 0; round < rounds; ++round)); do
    # The order turns, so no command always follows the same other one.
    read -r -a order <<<"$names"
    for ((i = 0; i < ${#order[@]}; ++i)); do
        name=${order[(i + round) % ${#order[@]}]}
        run "$name" cold "$big"
        run "$name" warm "$big"
    done
done

# --- 100,000 lines: the driver again, for the time per line -------------------
small=$work/subtitles-100k.sub
"$make_subtitles" "$small" 100000
small_lines=$(wc -l <"$small")
for ((round = 0; round < rounds; ++round)); do
    run driver cold "$small" -small
    run driver warm "$small" -small
done

# --- 10,000,000 lines: peak memory --------------------------------------------
if [[ -n ${LINES10M:-} ]]; then
    rm -f "$small" "$work"/*.out
    huge=$work/subtitles-10m.sub
    "$make_subtitles" "$huge" 10000000
    huge_bytes=$(stat -c %s "$huge")
    for ((round = 0; round < 3; ++round)); do
        run driver cold "$huge" -huge
        [[ -n $baseline ]] && run baseline cold "$huge" -huge
        rm -f "$work"/*.out
    done
fi

# --- report -------------------------------------------------------------------
ms() { calc "%.1f" "$(median "${wall_us[$1]}") / 1000"; }
mib() { calc "%.1f" "$(median "${rss_kb[$1]}") / 1024"; }
ratio() { calc "%.2f" "$(median "$(ratios "${wall_us[$1]}" "${wall_us[$2]}")")"; }
label() {
    case $1 in
    driver) echo "orbelin_clean_file IN OUT" ;;
    baseline) echo "BASELINE IN OUT" ;;
    floor) echo "orbelin_floor_clean_file IN OUT" ;;
    sed) echo "sed '$sed_script' IN > OUT" ;;
    cat) echo "cat IN > OUT" ;;
    esac
}

echo
echo "Machine: $(nproc) CPUs, $(lscpu | sed -n 's/^Model name: *//p' | head -n 1); cores allowed: $(taskset -pc $$ | sed 's/.*: //')"
echo "Input: $big_lines lines, $big_bytes bytes ($(calc "%.1f" "$big_bytes / 1048576") MiB), page cache warm;"
echo "medians of $rounds rounds; cold: after ${pause} s idle; warm: right after its own untimed run"
echo
printf '%-44s %10s %10s %16s\n' "command" "cold ms" "warm ms" "peak RSS MiB"
for name in $names; do
    printf '%-44s %10s %10s %16s\n' "$(label "$name")" "$(ms "$name-cold")" "$(ms "$name-warm")" "$(mib "$name-cold")"
done
echo

printf '%-26s %8s %8s\n' "ratio" "cold" "warm"
report_ratio() { printf '%-26s %8s %8s   %s\n' "$1" "$(ratio "$2-cold" "$3-cold")" "$(ratio "$2-warm" "$3-warm")" "$4"; }
report_ratio "driver / floor" driver floor "target <= 1.10 cold: $(verdict "$(ratio driver-cold floor-cold) <= 1.10")"
[[ -n $baseline ]] && report_ratio "driver / BASELINE" driver baseline "no slower: $(verdict "$(ratio driver-cold baseline-cold) <= 1.02")"
report_ratio "sed / driver" sed driver ""
report_ratio "driver / cat" driver cat ""
echo

bound_kb() { calc "%.0f" "(1.3 * $1 + 4 * 1048576) / 1024"; }
report_peak() {  # KEY BYTES LINES
    local peak
    peak=$(median "${rss_kb[$1]}")
    printf '%-26s %8s MiB   %.2f x file   target <= 1.3 x file + 4 MiB = %s MiB: %s\n' "$1 peak, $3" \
        "$(calc "%.1f" "$peak / 1024")" "$(calc "%.4f" "$peak * 1024 / $2")" \
        "$(calc "%.1f" "$(bound_kb "$2") / 1024")" "$(verdict "$peak <= $(bound_kb "$2")")"
}
report_peak driver-cold "$big_bytes" "1M lines"
[[ -n $baseline ]] && report_peak baseline-cold "$big_bytes" "1M lines"
if [[ -n ${LINES10M:-} ]]; then
    report_peak driver-cold-huge "$huge_bytes" "10M lines"
    [[ -n $baseline ]] && report_peak baseline-cold-huge "$huge_bytes" "10M lines"
fi
echo "driver output vs floor's and sed's: $same"
echo

for mode in cold warm; do
    ns_big=$(calc "%.0f" "$(median "${wall_us[driver-$mode]}") * 1000 / $big_lines")
    ns_small=$(calc "%.0f" "$(median "${wall_us[driver-$mode-small]}") * 1000 / $small_lines")
    printf 'driver per line, %s: %s ns at %s lines, %s ns at %s lines (1M over 100k: %s)\n' "$mode" \
        "$ns_small" "$small_lines" "$ns_big" "$big_lines" "$(calc "%.2f" "$ns_big / $ns_small")"
done
