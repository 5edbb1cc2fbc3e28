#!/usr/bin/env bash
# Copies the screenshots the real-window test took in its last run (in the
# default build) into docs/screenshots, where the README shows them. Run it
# after `bash scripts/test.sh` (or `ctest --preset default -R window_test`)
# when the README's pictures should show the program as it is now.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
shots=build/default/screenshots
if ! compgen -G "$shots/*.png" >/dev/null; then
    echo "refresh_screenshots.sh: no screenshots in $shots; run the real-window test first:" >&2
    echo "  ctest --preset default -R window_test" >&2
    exit 1
fi
cp "$shots"/*.png docs/screenshots/
echo "Copied $(ls "$shots"/*.png | wc -l) screenshots from $shots into docs/screenshots."
