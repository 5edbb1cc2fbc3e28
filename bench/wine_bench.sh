# Shared by the benchmark scripts that run under Wine; sourced, not run,
# after setting `here` (the bench folder) and `windows_build`. Gives them the
# Windows build's Wine session when one is up (ctest's fixture, or
# wine_session.sh), else one of their own; a work folder `work`, removed with
# that session at exit; and the helpers of their figures.

source "$here/../tests/wine/wine_session.sh"
session=$windows_build/wine
own_session=
if [[ ! -f $session/session.env ]]; then
    session=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-wine-bench.XXXXXX")
    own_session=1
    wine_session_start "$session"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-wine-bench-files.XXXXXX")
cleanup() {
    rm -rf "$work"
    if [[ -n $own_session ]]; then
        wine_session_stop "$session"
        rm -rf "$session"
    fi
}
trap cleanup EXIT
wine_session_use "$session"

# Wine reaches Linux paths through its drive Z:.
winpath() { echo "Z:${1//\//\\}"; }
now_us() { REPLY=${EPOCHREALTIME//[.,]/}; }
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios() { paste -d/ <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) | awk -F/ '{ printf "%f ", $1 / $2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
