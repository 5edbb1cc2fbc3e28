# Sourced by window_test.sh after lib.sh: one scenario's steps, over the
# shared waits and checks.

# Prints $1 x $2 rounded to the nearest whole number (halves up), as Qt rounds.
scaled() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d\n", int(v * s + 0.5) }'; }

# Prints how much the frame of window $1 is thinner than the designed frame
# (8 across, 27 down, in device pixels) as "across down": the client keeps
# that much more than the design, since the outer size holds.
frame_shortfall() {
    local left right top bottom across down
    read -r left right top bottom < <(frame_extents "$1") || return 1
    across=$((8 - left - right)) down=$((27 - top - bottom))
    echo "$((across > 0 ? across : 0)) $((down > 0 ? down : 0))"
}

# Window $1's client is W x H device pixels ($2 $3), wherever it is.
client_size_is() { [[ $(client_geometry "$1" | cut -d' ' -f3-) == "$2 $3" ]]; }
outer_at() { [[ $(outer_geometry "$1" | cut -d' ' -f1-2) == "$2 $3" ]]; }

# Scaled by QT_SCALE_FACTOR=$1 while the window manager draws its frame
# unscaled: the compact client holds the 22-logical-pixel row and no band
# (only what the frame is thinner than designed, in device pixels, as at
# scale 1), the gauge's border shows whole, the results window's frame is
# at 120, 75 logical pixels where it fits on the screen, and otherwise
# moved inside it, the least it takes, keeping its size.
scenario_scaled() {
    local s=$1 what="scaled by $1" across down cw ch x y w h left right top bottom
    echo "--- $what"
    make_film
    start_app QT_SCALE_FACTOR="$s"
    await_main_window "$what" || return
    read -r across down < <(frame_shortfall "$MAIN")
    cw=$(($(scaled 345 "$s") + across)) ch=$(($(scaled 22 "$s") + down))
    if wait_for client_size_is "$MAIN" "$cw" "$ch"; then
        pass "$what: compact client ${cw}x${ch} device pixels: the 22-pixel row ($(scaled 22 "$s")) and $down more, no band"
    else
        fail "$what: compact client is $(client_geometry "$MAIN") device pixels, expected ${cw}x${ch}"
    fi
    read -r x y w h < <(client_geometry "$MAIN")
    info "$what: frame extents $(frame_extents "$MAIN"), client $x $y $w $h"
    # The gauge's outline: the device pixels its 1-pixel border covers whole.
    local gx gw gh
    gx=$(awk -v s="$s" 'BEGIN { v = 56 * s; printf "%d\n", (v == int(v)) ? v : int(v) + 1 }')
    gw=$(($(awk -v s="$s" 'BEGIN { printf "%d\n", int(345 * s) }') - gx)) gh=$(awk -v s="$s" 'BEGIN { printf "%d\n", int(22 * s) }')
    if timeout 60 "$GRAB" --black-outline "$((x + gx)),$y,$gw,$gh" 2>"$WORK/grab.log"; then
        pass "$what: all four sides of the gauge's black border are shown"
    else
        fail "$what: the gauge's border is not whole: $(tail -n 1 "$WORK/grab.log")"
    fi
    # Centred by its real frame; positions are whole logical pixels, so
    # within one of them.
    read -r left right top bottom < <(frame_extents "$MAIN")
    local ox=$((x - left)) oy=$((y - top)) ex=$(((SCREEN_W - w - left - right) / 2)) ey=$(((SCREEN_H - h - top - bottom) / 2))
    local tolerance=$(scaled 1 "$s")
    if ((ox - ex <= tolerance && ex - ox <= tolerance && oy - ey <= tolerance && ey - oy <= tolerance)); then
        pass "$what: compact window centred by its outer frame ($ox,$oy; centre $ex,$ey)"
    else
        fail "$what: compact window's frame at ($ox,$oy), centred would be ($ex,$ey)"
    fi

    run_film "$what" || return
    local rx ry fw fh
    rx=$(scaled 120 "$s") ry=$(scaled 75 "$s")
    read -r across down < <(frame_shortfall "$MAIN")
    read -r left right top bottom < <(frame_extents "$MAIN")
    cw=$(($(scaled 542 "$s") + across)) ch=$(($(scaled 373 "$s") + down))
    fw=$((cw + left + right)) fh=$((ch + top + bottom))
    # The whole frame on the screen: the designed place, or as near as fits.
    local px=$((rx + fw > SCREEN_W ? SCREEN_W - fw : rx)) py=$((ry + fh > SCREEN_H ? SCREEN_H - fh : ry))
    ((px < 0)) && px=0
    ((py < 0)) && py=0
    local where="at ($rx,$ry), as designed"
    [[ "$px $py" != "$rx $ry" ]] && where="moved from ($rx,$ry) to ($px,$py), inside the ${SCREEN_W}x${SCREEN_H} screen"
    if wait_for outer_at "$MAIN" "$px" "$py" && wait_for client_size_is "$MAIN" "$cw" "$ch"; then
        pass "$what: results frame ${fw}x${fh} $where, client ${cw}x${ch}"
    else
        fail "$what: results frame $(outer_geometry "$MAIN"), client $(client_geometry "$MAIN"); expected frame at ($px,$py), client ${cw}x${ch}"
    fi
    stop_app
}
