#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# core, widget and window tests, then all of them again under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the Windows program,
# cross-built with MinGW-w64, and its tests under Wine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

# Real-window tests run on their own X server under three window managers
# (xfwm4 reads its settings over a session bus of its own); the screen-reader
# test needs its own session and accessibility buses; the run command's
# no-display route needs a VNC server, and ss to see where it listens; a small
# Python viewer speaks to VNC servers.
install_missing "${BUILD_PACKAGES[@]}" xvfb openbox xdotool xclip x11-utils \
    xfwm4 metacity wmctrl dbus-daemon dbus-x11 at-spi2-core python3-pyatspi \
    tigervnc-standalone-server tigervnc-tools iproute2 python3 "${WINDOWS_BUILD_PACKAGES[@]}"

build_preset default
ctest --preset default

build_preset sanitize
ctest --preset sanitize

build_preset windows
ctest --preset windows
