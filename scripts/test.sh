#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# core, widget and window tests, then all of them again under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the Windows program,
# cross-built with MinGW-w64, and its tests under Wine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh
# Whatever session the terminal carries (display, desktop, themes, language)
# stays out of the builds and the tests.
source tests/test_environment.sh
# The run command is tried in a fresh clone (git); the Debian package is made
# (dpkg-dev, file), checked (lintian, desktop-file-utils, appstream, binutils,
# hardening-check from devscripts, mandoc) and installed with Qt's
# translations, which the language test reads too, and watched opening them
# (strace).
install_missing git dpkg-dev file binutils lintian desktop-file-utils appstream devscripts mandoc strace \
    qt6-translations-l10n
# The save's tests rewrite files on small file systems of their own: ext4,
# btrfs and XFS in loop images, FAT through FUSE; and hold a lock with flock.
install_missing e2fsprogs btrfs-progs xfsprogs dosfstools fusefat util-linux
# The tests leave the checkout as they found it: whatever they make goes into
# build/ or temporary folders. Checked whenever this script ends.
checkout_before=$(git status --porcelain 2>/dev/null || true)
checkout_unchanged() {
    local status=$? after
    after=$(git status --porcelain 2>/dev/null || true)
    if [[ $after != "$checkout_before" ]]; then
        echo "test.sh: the tests changed the checkout:" >&2
        diff <(echo "$checkout_before") <(echo "$after") >&2 || true
        ((status != 0)) || status=1
    fi
    exit "$status"
}
trap checkout_unchanged EXIT

# Real-window tests run on their own X server under four window managers
# (xfwm4 and kwin read their settings over a session bus of their own; kwin
# draws its Breeze frame), then under weston, a Wayland compositor, with its
# X server; the screen-reader test needs its own session and accessibility
# buses; the run command's no-display route needs a VNC server, and ss to
# see where it listens; a small Python viewer speaks to VNC servers.
install_missing "${BUILD_PACKAGES[@]}" xvfb openbox xdotool xclip x11-utils \
    xfwm4 metacity kwin-x11 kwin-style-breeze weston xwayland \
    wmctrl dbus-daemon dbus-x11 at-spi2-core python3-pyatspi \
    tigervnc-standalone-server tigervnc-tools iproute2 python3 "${WINDOWS_BUILD_PACKAGES[@]}"
# What desktops commonly install beside Qt: its GTK platform theme, which Qt
# loads by itself under GNOME and Xfce (the window test's desktops), and
# qt6ct; the tests must pass with them on the machine.
install_missing qt6-gtk-platformtheme qt6ct

# ORBELIN_TEST_PRESETS="default sanitize" runs only those presets, in the
# order given; all three unless set.
read -r -a presets <<<"${ORBELIN_TEST_PRESETS:-default sanitize windows}"
for preset in "${presets[@]}"; do
    case $preset in
        default | sanitize | windows) ;;
        *) echo "test.sh: ORBELIN_TEST_PRESETS: no test preset '$preset' (default, sanitize, windows)" >&2; exit 2 ;;
    esac
done
for preset in "${presets[@]}"; do
    build_preset "$preset"
    ctest --preset "$preset"
done
