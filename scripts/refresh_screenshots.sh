#!/usr/bin/env bash
# Copies the screenshots the real-window tests took in their last runs into
# docs/screenshots, where the README shows them: the Linux window's from the
# default build, the Windows window's (as windows-*.png) from the windows
# build. Run it after `bash scripts/test.sh` (or the window tests alone:
# `ctest --preset default -R window_test`, `ctest --preset windows -R
# windows_window_test`) when the README's pictures should show the program
# as it is now.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
linux=build/default/screenshots
windows=build/windows/tests/win32/screenshots
if ! compgen -G "$linux/*.png" >/dev/null || ! compgen -G "$windows/window-*.png" >/dev/null; then
    echo "refresh_screenshots.sh: no screenshots in $linux or $windows; run the real-window tests first:" >&2
    echo "  ctest --preset default -R window_test && ctest --preset windows -R windows_window_test" >&2
    exit 1
fi
cp "$linux"/*.png docs/screenshots/
for shot in "$windows"/window-*.png; do
    cp "$shot" "docs/screenshots/windows-${shot##*/window-}"
done
echo "Copied $(ls "$linux"/*.png "$windows"/window-*.png | wc -l) screenshots into docs/screenshots."
