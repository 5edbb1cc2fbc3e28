#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# core, widget and window tests, then all of them again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

# Real-window tests run on their own X server with a light window manager;
# the screen-reader test also needs its own session and accessibility buses.
install_missing "${BUILD_PACKAGES[@]}" xvfb openbox xdotool xclip x11-utils \
    dbus dbus-x11 at-spi2-core python3-pyatspi

build_preset default
ctest --preset default

build_preset sanitize
ctest --preset sanitize
