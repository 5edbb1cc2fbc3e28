# The environment every test runs in, whatever terminal started it: the
# session a contributor's desktop exports (its display, its Wayland socket,
# its session bus, its desktop's name, its Qt and GTK themes and scales, its
# language) is cleared, and the language is a fixed C.UTF-8. That is what a
# bare CI machine has. A test that means a desktop, a theme or a language
# sets it itself, for the one program it starts.
#
# The one place for this: scripts/test.sh and every test script source it,
# and ctest applies it to itself before its first test
# (tests/test_environment.cmake asks for the changes with --changes).
#
#   source tests/test_environment.sh      clear and set, in this shell
#   bash tests/test_environment.sh --changes
#                                         print "unset NAME" and
#                                         "set NAME=VALUE" lines instead

# Names (globs) of what a desktop session exports.
ORBELIN_SESSION_VARIABLES=(
    DISPLAY XAUTHORITY XAUTHLOCALHOSTNAME WAYLAND_DISPLAY WAYLAND_SOCKET
    'XDG_*' DESKTOP_SESSION GDMSESSION SESSION_MANAGER 'KDE_*' 'GNOME_*' 'MATE_*' 'PLASMA_*'
    DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
    'QT_*' 'GTK_*' 'GDK_*' GSETTINGS_BACKEND 'FONTCONFIG_*' 'XCURSOR_*' XMODIFIERS
    LANG LANGUAGE 'LC_*'
    'WINE*'
)
# What is set in their place.
ORBELIN_FIXED_VARIABLES=(LANG=C.UTF-8)

# Prints the changes this environment needs, one a line.
orbelin_test_environment_changes() {
    local name pattern
    for name in $(compgen -e); do
        for pattern in "${ORBELIN_SESSION_VARIABLES[@]}"; do
            # shellcheck disable=SC2053 # a glob on purpose
            if [[ $name == $pattern ]]; then
                echo "unset $name"
                break
            fi
        done
    done
    printf 'set %s\n' "${ORBELIN_FIXED_VARIABLES[@]}"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    if [[ ${1:-} != --changes ]]; then
        echo "usage: source $0, or: bash $0 --changes" >&2
        exit 2
    fi
    orbelin_test_environment_changes
else
    while read -r orbelin_change orbelin_assignment; do
        if [[ $orbelin_change == unset ]]; then
            unset "$orbelin_assignment"
        else
            export "${orbelin_assignment?}"
        fi
    done < <(orbelin_test_environment_changes)
    unset orbelin_change orbelin_assignment
fi
