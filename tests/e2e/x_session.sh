# Shared by the real-window tests: the tests' fixed environment, a private
# home, waiting on a condition and a private X screen. Sourced, not run;
# WAIT (seconds) is the caller's.

source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../test_environment.sh"

# Runs "$@" until it succeeds or WAIT seconds pass.
wait_for() {
    local deadline=$((SECONDS + WAIT))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# private_home DIR: HOME and the XDG folders point into DIR, so nothing of
# the user's settings leaks in, nor anything out (their session is cleared
# already, by test_environment.sh).
private_home() {
    local dir=$1
    mkdir -p "$dir/home" "$dir/config" "$dir/cache" "$dir/data" "$dir/runtime"
    chmod 700 "$dir/runtime"
    export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache
    export XDG_DATA_HOME=$dir/data XDG_RUNTIME_DIR=$dir/runtime
    export QT_QPA_PLATFORM=xcb
}

# title_pattern TITLE: the pattern xdotool's --name takes (an extended
# regular expression) for a window titled exactly TITLE.
title_pattern() { printf '^%s$' "$(sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$1")"; }

display_free() { [[ ! -e /tmp/.X$1-lock && ! -e /tmp/.X11-unix/X$1 ]]; }

# start_xvfb WIDTHxHEIGHT LOG: starts Xvfb on the first free display number
# of ORBELIN_TEST_DISPLAYS (FIRST-LAST, 90-189 unless set), so runs side by
# side do not collide; exports DISPLAY and sets XVFB_PID.
start_xvfb() {
    local size=$1 log=$2 range=${ORBELIN_TEST_DISPLAYS:-90-189} n deadline
    for n in $(seq "${range%-*}" "${range#*-}"); do
        display_free "$n" || continue
        # Without -noreset the server restarts whenever its last client leaves,
        # refusing connections meanwhile.
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >"$log" 2>&1 &
        XVFB_PID=$!
        # Another server may have taken the number meanwhile: ours owns the lock.
        deadline=$((SECONDS + WAIT))
        while kill -0 "$XVFB_PID" 2>/dev/null && ((SECONDS < deadline)); do
            if [[ $(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock") == "$XVFB_PID" ]] &&
                DISPLAY=":$n" xprop -root >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    done
    return 1
}
