#!/usr/bin/env bash
# Times the whole cleaning run through the real Qt form against the headless
# driver's whole command, on the same generated 1,000,000-line file. The
# form's run goes from the open dialog's answer to the results window
# painted (load, clean, list), in a fresh process each time
# (orbelin_form_bench --run, on Qt's offscreen platform unless
# QT_QPA_PLATFORM names another); the driver's command is timed from its
# exec to its exit (load, clean, save). Each round runs each cold, after
# IDLE seconds with nothing running (as a user runs it, once), and at once
# again warm, the two taking turns at going first. Figures are medians; a
# ratio is the median of the round-by-round ratios. Nothing is enforced.
#
#     bench/run_form_bench.sh [build]
#
# Default: build/default, already built. ROUNDS (default 11), IDLE (default
# 3) and LINES (default 1000000) set the rounds, the pause and the file.
set -euo pipefail
export LC_ALL=C
rounds=${ROUNDS:-11}
idle=${IDLE:-3}
lines=${LINES:-1000000}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../build/default}
form_bench=$build/bench/orbelin_form_bench
driver=$build/bench/orbelin_clean_file
make_subtitles=$build/bench/orbelin_make_subtitles
for program in "$form_bench" "$driver" "$make_subtitles"; do
    [[ -x $program ]] || { echo "not built: $program" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-form-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

big=$work/subtitles.sub
"$make_subtitles" "$big" "$lines"
cat "$big" >/dev/null

declare -A ms
now_us() { REPLY=${EPOCHREALTIME//[.,]/}; }
run_form() { ms[$1]+="$("$form_bench" --run "$big") "; }
run_driver() {
    local start
    now_us
    start=$REPLY
    "$driver" "$big" "$work/driver.out"
    now_us
    ms[$1]+="$(((REPLY - start) / 1000)).$(((REPLY - start) % 1000 / 100)) "
}

# Untimed first runs.
"$form_bench" --run "$big" >/dev/null
"$driver" "$big" "$work/driver.out"
for ((round = 0; round < rounds; ++round)); do
    if ((round % 2 == 0)); then order=(form driver); else order=(driver form); fi
    for name in "${order[@]}"; do
        sleep "$idle"
        "run_$name" "$name-cold"
        "run_$name" "$name-warm"
    done
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios() { paste -d/ <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) | awk -F/ '{ printf "%f ", $1 / $2 }'; }
range() { tr ' ' '\n' <<<"$1" | grep . | sort -g | sed -n '1p;$p' | paste -sd- -; }
ratio() { awk "BEGIN { printf \"%.2f\", $(median "$(ratios "${ms[form-$1]}" "${ms[driver-$1]}")") }"; }

echo
echo "$lines lines, $(stat -c %s "$big") bytes in ${TMPDIR:-/tmp}, medians of $rounds rounds in turns (cold: after ${idle} s idle)"
printf '%-58s %16s %16s\n' "" "cold (range)" "warm (range)"
printf '%-58s %6s %9s %6s %9s ms\n' "form: dialog's answer to the results painted (${QT_QPA_PLATFORM:-offscreen})" \
    "$(median "${ms[form-cold]}")" "$(range "${ms[form-cold]}")" "$(median "${ms[form-warm]}")" "$(range "${ms[form-warm]}")"
printf '%-58s %6s %9s %6s %9s ms\n' "orbelin_clean_file IN OUT: the whole command" \
    "$(median "${ms[driver-cold]}")" "$(range "${ms[driver-cold]}")" "$(median "${ms[driver-warm]}")" "$(range "${ms[driver-warm]}")"
printf '%-58s %16s %16s\n' "form / driver (target at most 1.3)" "$(ratio cold)" "$(ratio warm)"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
