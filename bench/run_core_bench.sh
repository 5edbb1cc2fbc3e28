#!/usr/bin/env bash
# Times the headless cleaner on a generated 1,000,000-line subtitle file
# against sed doing the same two cuts and cat merely copying the bytes. The
# three commands run in turn, round after round, from a warm page cache;
# the figures are medians over the rounds, and each ratio is the median of
# the ratios taken round by round, so a machine that drifts in speed moves
# both sides of a ratio alike. The targets are reported, not enforced:
# timings on a shared machine are for reading, not for failing a build.
#
#     bench/run_core_bench.sh [path/to/orbelin_clean_file [path/to/another]]
#
# ROUNDS (default 21) sets the number of rounds. Builds nothing; by default
# uses build/default/bench/orbelin_clean_file. A second driver (another
# build's, with other flags, say) runs in every round too, and its time is
# compared with the first's.
set -euo pipefail

# One locale for sed's byte matching and for the arithmetic below.
export LC_ALL=C
rounds=${ROUNDS:-21}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
driver=${1:-$here/../build/default/bench/orbelin_clean_file}
if [[ ! -x $driver ]]; then
    echo "orbelin_clean_file not found at $driver" >&2
    echo "usage: $0 [path/to/orbelin_clean_file]" >&2
    exit 2
fi
other=${2:-}
if [[ -n $other && ! -x $other ]]; then
    echo "the second driver is not at $other" >&2
    exit 2
fi
make_subtitles=$(dirname "$driver")/orbelin_make_subtitles
[[ -x $make_subtitles ]] || { echo "orbelin_make_subtitles not found beside the driver" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-core-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Peak memory needs GNU time; wall time always comes from bash's own clock,
# which resolves microseconds where GNU time's %e stops at 10 ms.
gnu_time=
if [[ -x /usr/bin/time ]] && /usr/bin/time -f %M -o /dev/null true 2>/dev/null; then
    gnu_time=/usr/bin/time
fi

now_us() {
    if [[ -n ${EPOCHREALTIME:-} ]]; then
        REPLY=${EPOCHREALTIME//[.,]/}
    else
        REPLY=$(($(date +%s%N) / 1000))
    fi
}

declare -A wall_us rss_kb

# run_timed NAME OUTPUT COMMAND...: runs COMMAND once with stdout to OUTPUT;
# appends its wall time (µs) to wall_us[NAME] and its peak memory (KiB) to
# rss_kb[NAME].
run_timed() {
    local name=$1 out=$2
    shift 2
    # Write back earlier outputs first so their flushing is not charged to this run.
    sync
    local start status=0
    now_us
    start=$REPLY
    if [[ -n $gnu_time ]]; then
        "$gnu_time" -f %M -o "$work/$name.rss" "$@" >"$out" || status=$?
    else
        "$@" >"$out" || status=$?
    fi
    now_us
    if ((status != 0)); then
        echo "$name failed with status $status" >&2
        exit 1
    fi
    wall_us[$name]+="$((REPLY - start)) "
    [[ -n $gnu_time ]] && rss_kb[$name]+="$(tail -n 1 "$work/$name.rss") "
    return 0
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# ratios A B: the round-by-round quotients of two lists of times.
ratios() { paste -d/ <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) | awk -F/ '{ printf "%f ", $1 / $2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
mib_of_kb() { [[ -n $1 ]] && calc "%.1f" "$1 / 1024" || echo "n/a"; }
verdict() { awk "BEGIN { print (($1) ? \"met\" : \"MISSED\") }"; }

sed_script='s/^[^}]*}//;s/^[^}]*}//'

# --- 1,000,000 lines: driver, sed and cat, in turn ----------------------------
big=$work/subtitles-1m.sub
"$make_subtitles" "$big" 1000000
big_bytes=$(stat -c %s "$big")
big_lines=$(wc -l <"$big")
cat "$big" >/dev/null

# One untimed run of each first: the first large allocation after the input
# was written can wait on the kernel compacting memory for huge pages, which
# says more about the machine's state than about the program.
"$driver" "$big" "$work/driver.out" >/dev/null
sed "$sed_script" "$big" >"$work/sed.out"
cat "$big" >"$work/cat.out"

# The driver ends lines with CR LF; sed keeps each input line's CR before the
# LF it writes, so equal outputs are equal byte for byte.
if cmp -s "$work/driver.out" "$work/sed.out"; then
    same="identical ($(stat -c %s "$work/driver.out") bytes)"
else
    same="DIFFERENT: $(cmp "$work/driver.out" "$work/sed.out" 2>&1 | head -n 1 || true)"
fi

[[ -z $other ]] || "$other" "$big" "$work/other.out" >/dev/null
for ((round = 0; round < rounds; ++round)); do
    # The two drivers take turns at going first.
    if [[ -n $other ]] && ((round % 2)); then run_timed other "$work/driver.log" "$other" "$big" "$work/other.out"; fi
    run_timed driver "$work/driver.log" "$driver" "$big" "$work/driver.out"
    if [[ -n $other ]] && ! ((round % 2)); then run_timed other "$work/driver.log" "$other" "$big" "$work/other.out"; fi
    run_timed sed "$work/sed.out" sed "$sed_script" "$big"
    run_timed cat "$work/cat.out" cat "$big"
done
if [[ -n $other ]] && ! cmp -s "$work/driver.out" "$work/other.out"; then
    echo "the two drivers' outputs differ" >&2
    exit 1
fi
rm -f "$work/driver.out" "$work/other.out" "$work/sed.out" "$work/cat.out"

# --- 100,000 lines: the driver again, for the time per line -------------------
small=$work/subtitles-100k.sub
"$make_subtitles" "$small" 100000
small_lines=$(wc -l <"$small")
cat "$small" >/dev/null
for ((round = 0; round < rounds; ++round)); do
    run_timed driver_small "$work/driver.log" "$driver" "$small" "$work/driver-small.out"
done

# --- report -------------------------------------------------------------------
secs() { calc "%.3f" "$(median "${wall_us[$1]}") / 1e6"; }
peak_kb() { [[ -n ${rss_kb[$1]:-} ]] && median "${rss_kb[$1]}" || true; }
bound_bytes=$(calc "%.0f" "1.5 * $big_bytes + 32 * $big_lines")

echo
echo "Input: $big_lines lines, $big_bytes bytes ($(calc "%.1f" "$big_bytes / 1048576") MiB), warm page cache,"
echo "medians of $rounds rounds, the three commands in turn in each round"
[[ -n $gnu_time ]] || echo "Peak memory unavailable: GNU time (/usr/bin/time) is not installed"
echo
printf '%-48s %10s %16s\n' "command" "wall (s)" "peak RSS (MiB)"
printf '%-48s %10s %16s\n' "orbelin_clean_file IN OUT" "$(secs driver)" "$(mib_of_kb "$(peak_kb driver)")"
[[ -z $other ]] || printf '%-48s %10s %16s\n' "second driver: $(basename "$(dirname "$(dirname "$other")")")" "$(secs other)" "$(mib_of_kb "$(peak_kb other)")"
printf '%-48s %10s %16s\n' "LC_ALL=C sed '$sed_script' IN > OUT" "$(secs sed)" "$(mib_of_kb "$(peak_kb sed)")"
printf '%-48s %10s %16s\n' "cat IN > OUT" "$(secs cat)" "$(mib_of_kb "$(peak_kb cat)")"
echo

sed_over_driver=$(calc "%.2f" "$(median "$(ratios "${wall_us[sed]}" "${wall_us[driver]}")")")
driver_over_cat=$(calc "%.2f" "$(median "$(ratios "${wall_us[driver]}" "${wall_us[cat]}")")")
printf '%-24s %8s   target >= 5    %s\n' "sed / driver" "$sed_over_driver" "$(verdict "$sed_over_driver >= 5")"
printf '%-24s %8s   target <= 2    %s\n' "driver / cat" "$driver_over_cat" "$(verdict "$driver_over_cat <= 2")"
driver_peak=$(peak_kb driver)
if [[ -n $driver_peak ]]; then
    printf '%-24s %8s   target <= %s MiB (1.5 x file + 32 B x lines)   %s\n' "driver peak RSS (MiB)" \
        "$(mib_of_kb "$driver_peak")" "$(calc "%.1f" "$bound_bytes / 1048576")" \
        "$(verdict "$driver_peak * 1024 <= $bound_bytes")"
else
    printf '%-24s %8s\n' "driver peak RSS" "unavailable"
fi
echo "driver output vs sed output: $same"
[[ -z $other ]] || printf '%-24s %8s   (median of the round-by-round ratios)\n' "second / first driver" \
    "$(calc "%.3f" "$(median "$(ratios "${wall_us[other]}" "${wall_us[driver]}")")")"
echo

ns_big=$(calc "%.0f" "$(median "${wall_us[driver]}") * 1000 / $big_lines")
ns_small=$(calc "%.0f" "$(median "${wall_us[driver_small]}") * 1000 / $small_lines")
printf 'driver time per line: %9d lines %6s s  %6s ns/line\n' "$small_lines" "$(secs driver_small)" "$ns_small"
printf 'driver time per line: %9d lines %6s s  %6s ns/line\n' "$big_lines" "$(secs driver)" "$ns_big"
printf 'per-line time, 1M over 100k: %s (1.00 is flat)\n' "$(calc "%.2f" "$ns_big / $ns_small")"
