#!/usr/bin/env bash
# The Debian package as a user meets it: made by scripts/package.sh, checked
# by lintian, installed with apt, its files and desktop integration checked,
# the installed program started on an X server, and removed again without a
# trace. Installs for real, so it needs root; whatever happens, the package
# is removed before the test ends.
#
#   debian_package_test.sh REPOSITORY CAPTION
#
# CAPTION is the window's title as the repository's build makes it
# ("Orbelin" and the version): the package, its manual page and the
# installed program's window must all carry that version.
set -euo pipefail

REPO=$1
CAPTION=$2
WAIT=30
FAILURES=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
info() { echo "      $*"; }

if ((EUID != 0)); then
    echo "SKIP: installing a package needs root"
    exit 77
fi
for tool_and_package in lintian:lintian desktop-file-validate:desktop-file-utils appstreamcli:appstream \
    readelf:binutils file:file Xvfb:xvfb xdotool:xdotool xprop:x11-utils; do
    if ! command -v "${tool_and_package%%:*}" >/dev/null 2>&1; then
        echo "FAIL: '${tool_and_package%%:*}' is not installed (Debian package: ${tool_and_package#*:})"
        exit 1
    fi
done
installed() { dpkg-query -W -f='${Status}' orbelin 2>/dev/null | grep -q 'install ok installed'; }
if installed; then
    echo "SKIP: an orbelin package is installed already; this test would replace it"
    exit 77
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-package-test.XXXXXX")
XVFB_PID=
PROGRAM_PID=
cleanup() {
    local pid
    for pid in $PROGRAM_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if installed; then
        apt-get -o DPkg::Lock::Timeout=600 remove -y -qq orbelin >/dev/null 2>&1 || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
source "$REPO/tests/e2e/x_session.sh"

# --- made by the one command ---------------------------------------------
if ! bash "$REPO/scripts/package.sh" >"$WORK/package.log" 2>&1; then
    fail "scripts/package.sh failed: $(tail -n 20 "$WORK/package.log")"
    exit 1
fi
package=$(tail -n 1 "$WORK/package.log")
if [[ $package == /*/orbelin_*.deb && -f $package ]]; then
    pass "scripts/package.sh prints the package's path last: $package"
else
    fail "scripts/package.sh's last line is not the package's path: $package"
    exit 1
fi

# No test code in the program, and its dialogs are the real ones. CPack
# strips the packaged copy, so the seam's symbols are read in the program as
# built for the package, before that.
built=$REPO/build/package/qt/orbelin
symbols=$(nm -C "$built" 2>/dev/null || true)
if [[ -z $symbols ]]; then
    fail "no symbols to read in $built"
elif ! grep -q 'widgets::DialogSeam::messageBox' <<<"$symbols" || ! grep -q 'widgets::showMessageBox' <<<"$symbols"; then
    fail "the program does not show its dialogs through the real seam"
elif objdump -h "$built" | awk '{ print $2 }' | grep -qx '\.tstobj'; then
    fail "the program holds objects compiled from tests/ (section .tstobj)"
else
    pass "the program has the real dialogs and no object compiled from tests/"
fi

lintian "$package" >"$WORK/lintian.log" 2>&1 || true
errors=$(grep -E '^E: ' "$WORK/lintian.log" || true)
warnings=$(grep -E '^W: ' "$WORK/lintian.log" || true)
if [[ -z $errors ]]; then
    pass "lintian finds no error (warnings: ${warnings:-none})"
else
    fail "lintian: $errors"
fi
version=$(dpkg-deb -f "$package" Version)
if [[ "Orbelin $version" == "$CAPTION" ]]; then
    pass "the package's version is the program's: $version"
else
    fail "the package's version is $version, the program's caption '$CAPTION'"
fi
depends=$(dpkg-deb -f "$package" Depends)
if [[ $depends == *qt6-translations-l10n* && $depends == *libqt6widgets6* ]]; then
    pass "the package depends on Qt's libraries and its translations: $depends"
else
    fail "the package's dependencies: $depends"
fi

# --- installed with apt ---------------------------------------------------
if ! apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$package" >"$WORK/apt.log" 2>&1; then
    fail "apt cannot install the package: $(tail -n 10 "$WORK/apt.log")"
    exit 1
fi
pass "apt installs the package"
dpkg -L orbelin >"$WORK/files"

binary=/usr/bin/orbelin
if [[ $(command -v orbelin) == "$binary" ]]; then
    pass "orbelin is on the PATH as $binary"
else
    fail "orbelin on the PATH: $(command -v orbelin || echo none)"
fi
if file -L "$binary" | grep -q ', stripped' && ! readelf -S "$binary" | grep -q '\.debug_'; then
    pass "the installed program is stripped"
else
    fail "the installed program is not stripped: $(file -L "$binary")"
fi
if ! readelf -d "$binary" | grep -qE 'RUNPATH|RPATH'; then
    pass "the installed program has no RUNPATH or RPATH"
else
    fail "the installed program has a run path: $(readelf -d "$binary" | grep -E 'RUNPATH|RPATH')"
fi

missing_icons=()
for size in 16 24 32 48 64 128 256; do
    icon=/usr/share/icons/hicolor/${size}x$size/apps/orbelin.png
    file "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size," || missing_icons+=("$size")
done
svg=/usr/share/icons/hicolor/scalable/apps/orbelin.svg
[[ $(file -b --mime-type "$svg" 2>/dev/null) == image/svg+xml ]] || missing_icons+=(scalable)
if ((${#missing_icons[@]} == 0)); then
    pass "icons in every hicolor size (16 to 256 pixels, each its own size) and a scalable SVG"
else
    fail "icons missing or of the wrong size: ${missing_icons[*]}"
fi

entry=/usr/share/applications/orbelin.desktop
validation=$(desktop-file-validate "$entry" 2>&1 || echo "(exit code $?)")
main_categories=$(sed -n 's/^Categories=//p' "$entry" | tr ';' '\n' |
    grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
if [[ -z $validation && $main_categories == 1 ]] && grep -q '^Name\[ro\]=' "$entry" && grep -q '^Comment\[ro\]=' "$entry"; then
    pass "the desktop entry validates, has one main category and Romanian name and comment"
else
    fail "the desktop entry: ${validation:-valid}; main categories: $main_categories; $(grep -E '^(Name|Comment)\[ro\]' "$entry" | tr '\n' ' ')"
fi

metainfo=/usr/share/metainfo/io.github.orbelin.Orbelin.metainfo.xml
if appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 &&
    grep -q '<project_license>MIT</project_license>' "$metainfo" &&
    grep -q '<image>https://.*\.png</image>' "$metainfo" &&
    grep -q '<launchable type="desktop-id">orbelin.desktop</launchable>' "$metainfo"; then
    pass "the AppStream metainfo validates and names the licence, a screenshot and the desktop entry"
else
    fail "the AppStream metainfo: $(cat "$WORK/appstream.log")"
fi

manual=/usr/share/man/man1/orbelin.1.gz
header=$(zcat "$manual" 2>/dev/null | head -n 1 || true)
if [[ $header == ".TH ORBELIN 1 "*" \"$CAPTION\" "* ]]; then
    pass "the manual page names the version: $header"
else
    fail "the manual page's header does not name '$CAPTION': ${header:-no $manual}"
fi

copyright=/usr/share/doc/orbelin/copyright
if grep -q '^License: Expat' "$copyright" && grep -q 'Permission is hereby granted, free of charge' "$copyright"; then
    pass "the licence is in $copyright"
else
    fail "$copyright does not hold the MIT licence"
fi

# --- the installed program starts and shows its window ---------------------
private_home "$WORK/session"
if ! start_xvfb 1024x768 "$WORK/xvfb.log"; then
    fail "no Xvfb could be started: $(tail -n 3 "$WORK/xvfb.log")"
    exit 1
fi
(cd "$WORK" && exec orbelin) >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
main_window() { xdotool search --onlyvisible --name "$(title_pattern "$CAPTION")" 2>/dev/null | head -n 1; }
window_up() { [[ -n $(main_window) ]]; }
if wait_for window_up; then
    pass "the installed program shows its window"
    # The window's icon comes from the same source, embedded in the program.
    icons=$(xprop -len 100000000 -id "$(main_window)" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ' || true)
    if [[ $icons == *"Icon (16 x 16)"* && $icons == *"Icon (256 x 256)"* ]]; then
        pass "the window carries the program's icon in every size: $icons"
    else
        fail "the window has no icon"
    fi
else
    fail "the installed program showed no window: $(tail -n 5 "$WORK/program.log")"
fi
kill "$PROGRAM_PID" 2>/dev/null || true
wait "$PROGRAM_PID" 2>/dev/null || true
PROGRAM_PID=

# --- removed without a trace --------------------------------------------
if apt-get -o DPkg::Lock::Timeout=600 remove -y -qq orbelin >"$WORK/apt.log" 2>&1 && ! installed; then
    pass "apt removes the package"
else
    fail "apt cannot remove the package: $(tail -n 10 "$WORK/apt.log")"
fi
left=()
while IFS= read -r path; do
    # Folders shared with other packages stay; ours go.
    if [[ -e $path && ! -d $path ]] || [[ -d $path && $path == */orbelin* ]]; then left+=("$path"); fi
done <"$WORK/files"
if ((${#left[@]} == 0)) && [[ -z $(dpkg-query -W -f='${Status}' orbelin 2>/dev/null | grep -v 'not-installed') ]]; then
    pass "nothing of the package is left ($(wc -l <"$WORK/files") paths checked)"
else
    fail "left after removal: ${left[*]:-} (dpkg: $(dpkg-query -W -f='${Status}' orbelin 2>&1))"
fi

if ((FAILURES)); then
    echo "package_test: $FAILURES check(s) failed"
    exit 1
fi
echo "package_test: all checks passed"
