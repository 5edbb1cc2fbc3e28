# Sourced by window_test.sh after lib.sh: one scenario's steps, over the
# shared waits and checks.

# Prints the centres of the question's three buttons, left to right, as
# "x,y" each. The program runs with native child windows here, so that each
# button is an X window of its own whose place the server can tell.
question_buttons() {
    xwininfo -tree -id "$1" 2>/dev/null | awk '
        # A child line: id "name": (class)  WxH+x+y  +X+Y. Qt adds a 1x1
        # helper window here and there, which is no button.
        /User Time Window/ { next }
        /^ +0x[0-9a-f]+ / {
            depth = match($0, /[^ ]/)
            n = split($0, f, " ")
            size = f[n - 1]; abs = f[n]
            split(size, s, /[x+]/); split(abs, a, "+")
            row[depth] = row[depth] " " (a[2] + int(s[1] / 2)) "," (a[3] + int(s[2] / 2)) ":" s[1] "x" s[2]
        }
        END {
            # The row of three buttons of one size, deepest first.
            for (d in row) {
                k = split(row[d], items, " ")
                if (k != 3) continue
                split(items[1], one, ":"); split(items[2], two, ":"); split(items[3], three, ":")
                if (one[2] == two[2] && two[2] == three[2]) { print items[1] "\n" items[2] "\n" items[3] }
            }
        }' | cut -d: -f1 | sort -t, -k1,1n | tr '\n' ' '
}

click_at() { xdotool mousemove "${1%,*}" "${1#*,}" click 1; }

# With XDG_CURRENT_DESKTOP naming the desktop this window manager stands
# for, the question reads &Yes, &No, Cancel from the left: the rightmost
# button cancels, the middle one closes without saving. This one means the
# desktop and its theme: the test environment clears the terminal's, and
# here the program gets the desktop's name, and with it the platform theme
# Qt loads for that desktop (GTK's under GNOME and Xfce, where
# qt6-gtk-platformtheme is installed, as test.sh installs it).
scenario_button_order() {
    local desktop
    desktop=$(desktop_of "$WM")
    [[ -n $desktop ]] || return 0
    echo "--- the question's buttons with XDG_CURRENT_DESKTOP=$desktop"
    info "Qt's platform themes installed: $(qt_platform_themes)"
    make_film
    start_app XDG_CURRENT_DESKTOP="$desktop" KDE_SESSION_VERSION=5 QT_USE_NATIVE_WINDOWS=1
    run_film "buttons ($desktop)" || return
    ask_to_close "buttons ($desktop)" || return
    local buttons left middle right
    read -r left middle right < <(question_buttons "$BOX")
    if [[ -z $right ]]; then
        fail "$desktop: the question's three buttons were not found"
        return
    fi
    click_at "$right"
    if wait_for window_gone "$CONFIRM_TITLE" && app_running && [[ ! -e $OUTPUT ]]; then
        pass "$desktop: the rightmost button is Cancel"
    else
        fail "$desktop: the rightmost button is not Cancel"
        return
    fi
    ask_to_close "buttons ($desktop), again" || return
    read -r left middle right < <(question_buttons "$BOX")
    click_at "$middle"
    if wait_for app_exited && collect_status && [[ $APP_STATUS == 0 && ! -e $OUTPUT ]]; then
        pass "$desktop: the middle button is No: the program ends, nothing saved; so &Yes is at the left"
    else
        fail "$desktop: the middle button is not No (still running or saved; status ${APP_STATUS:-none})"
    fi
}
