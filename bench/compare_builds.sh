#!/usr/bin/env bash
# Times two checkouts' builds against each other, in turns, round after
# round, on the same generated 1,000,000-line file: the headless driver
# (load, clean, save), the whole run through the Qt form on the offscreen
# platform, and, where both have a Windows build, the whole run through the
# Windows form under Wine. Each figure is a median over the rounds; each
# ratio (new / old) is the median of the ratios taken round by round, so a
# machine that drifts in speed moves both sides alike. Nothing is enforced.
#
#     bench/compare_builds.sh OLD_CHECKOUT NEW_CHECKOUT
#
# Each checkout needs build/default built (and build/windows for the Wine
# figures). ROUNDS (default 9) sets the rounds; PAUSE (default 2) the seconds
# of idle before each driver run. The Qt form's figure is each build's own
# (a build whose form benchmark reports cold and warm gives its cold one).
set -euo pipefail
export LC_ALL=C
rounds=${ROUNDS:-9}
pause=${PAUSE:-2}
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for root in "$old" "$new"; do
    for program in orbelin_clean_file orbelin_form_bench orbelin_make_subtitles; do
        [[ -x $root/build/default/bench/$program ]] || { echo "not built: $root/build/default/bench/$program" >&2; exit 2; }
    done
done
windows=1
for root in "$old" "$new"; do
    [[ -f $root/build/windows/bench/orbelin_form_bench.exe ]] || windows=
done

windows_build=$new/build/windows
if [[ -n $windows ]]; then
    source "$here/wine_bench.sh"  # a Wine session, `work`, and the figures' helpers
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-compare.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    now_us() { REPLY=${EPOCHREALTIME//[.,]/}; }
    median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
    ratios() { paste -d/ <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) | awk -F/ '{ printf "%f ", $1 / $2 }'; }
    calc() { awk "BEGIN { printf \"$1\", $2 }"; }
fi

big=$work/subtitles-1m.sub
"$new/build/default/bench/orbelin_make_subtitles" "$big" 1000000
cat "$big" >/dev/null

declare -A ms
add() { ms[$1]+="$2 "; }

driver_ms() {
    local start
    sync
    sleep "$pause"  # cold, as a user runs it; PAUSE=0 for back to back
    now_us
    start=$REPLY
    "$1/build/default/bench/orbelin_clean_file" "$big" "$work/driver.out"
    now_us
    calc "%.1f" "($REPLY - $start) / 1000"
}
qt_form_ms() {
    "$1/build/default/bench/orbelin_form_bench" 1000000 |
        awk -F: '/^form run/ { sub(/ms.*/, "", $2); print $2 + 0 }'
}
wine_form_ms() {
    wine "$1/build/windows/bench/orbelin_form_bench.exe" "$(winpath "$big")" 1 | awk '{ print $2 }'
}

measures="driver qt_form"
[[ -n $windows ]] && measures+=" wine_form"
for measure in $measures; do "${measure}_ms" "$old" >/dev/null; "${measure}_ms" "$new" >/dev/null; done  # untimed
# Which build goes first changes from round to round, so neither is always
# the one that follows the other's writes.
for ((round = 0; round < rounds; ++round)); do
    order="old new"
    ((round % 2)) && order="new old"
    for measure in $measures; do
        for side in $order; do
            root=$old
            [[ $side == new ]] && root=$new
            add "$measure-$side" "$("${measure}_ms" "$root")"
        done
    done
done

echo
echo "old: $old ($(git -C "$old" rev-parse --short HEAD)), new: $new ($(git -C "$new" rev-parse --short HEAD))"
echo "1,000,000 lines, $(stat -c %s "$big") bytes, medians of $rounds rounds in turns"
printf '%-52s %10s %10s %8s\n' "" "old ms" "new ms" "new/old"
for measure in $measures; do
    case $measure in
    driver) label="orbelin_clean_file: the whole command" ;;
    qt_form) label="Qt form: dialog answer to results window" ;;
    wine_form) label="Windows form under Wine: dialog closed to painted" ;;
    esac
    printf '%-52s %10s %10s %8s\n' "$label" "$(median "${ms[$measure-old]}")" "$(median "${ms[$measure-new]}")" \
        "$(calc "%.2f" "$(median "$(ratios "${ms[$measure-new]}" "${ms[$measure-old]}")")")"
done
