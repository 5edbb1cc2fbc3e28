#!/usr/bin/env bash
# The Debian package as a user meets it: made by scripts/package.sh, checked
# by lintian (no hardening tag either), installed with apt, its files and
# desktop integration checked, its release notes those of NEWS, its
# hardening read from the installed program (hardening-check), its manual
# page linted (mandoc), the installed program started on an X server in the
# desktop's language, and again with Qt's translations hidden, and removed
# again without a trace. Installs for real, so it needs root; whatever happens, the package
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
    readelf:binutils file:file Xvfb:xvfb xdotool:xdotool xprop:x11-utils hardening-check:devscripts \
    mandoc:mandoc strace:strace unshare:util-linux; do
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

lintian -I "$package" >"$WORK/lintian.log" 2>&1 || true
errors=$(grep -E '^E: ' "$WORK/lintian.log" || true)
warnings=$(grep -E '^W: ' "$WORK/lintian.log" || true)
if [[ -z $errors ]]; then
    pass "lintian finds no error (warnings: ${warnings:-none})"
else
    fail "lintian: $errors"
fi
hardening_tags=$(grep -E '^[EWI]: .*hardening' "$WORK/lintian.log" || true)
if [[ -z $hardening_tags ]]; then
    pass "lintian finds nothing to say about hardening"
else
    fail "lintian on hardening: $hardening_tags"
fi
modes=$(dpkg-deb -c "$package" | awk '$1 ~ /^-/ && $NF != "./usr/bin/orbelin" && $1 != "-rw-r--r--" { print $1, $NF }')
if [[ -z $modes && $(stat -c %a "$package") == 644 ]]; then
    pass "the package file and every file in it but the program are 0644"
else
    fail "modes: the package $(stat -c %a "$package"), inside: $modes"
fi
version=$(dpkg-deb -f "$package" Version)
if [[ "Orbelin $version" == "$CAPTION" ]]; then
    pass "the package's version is the program's: $version"
else
    fail "the package's version is $version, the program's caption '$CAPTION'"
fi
depends=$(dpkg-deb -f "$package" Depends)
recommends=$(dpkg-deb -f "$package" Recommends)
if [[ $depends == *libqt6widgets6* && $depends != *qt6-translations-l10n* && $recommends == *qt6-translations-l10n* ]]; then
    pass "the package depends on Qt's libraries and recommends its translations: $depends; $recommends"
else
    fail "the package's dependencies: $depends; recommended: $recommends"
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

# Debian's hardening, read from the program as installed.
hardening-check "$binary" >"$WORK/hardening.log" 2>&1 || true
missing_hardening=()
for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $feature: yes" "$WORK/hardening.log" || missing_hardening+=("$feature")
done
if ((${#missing_hardening[@]} == 0)); then
    pass "the installed program is hardened: PIE, stack protector, fortified calls, RELRO, immediate binding"
else
    fail "the installed program lacks: ${missing_hardening[*]} ($(tr '\n' ' ' <"$WORK/hardening.log"))"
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

lint=$(mandoc -T lint "$manual" 2>&1) && lint_status=0 || lint_status=$?
if ((lint_status == 0)) && [[ -z $lint ]] && zcat "$manual" | grep -qx '\.SH EXIT STATUS'; then
    pass "mandoc -T lint finds nothing in the manual page, which has an EXIT STATUS section"
else
    fail "the manual page: mandoc -T lint (status $lint_status): ${lint:-nothing}; EXIT STATUS: $(zcat "$manual" | grep -c '^\.SH EXIT STATUS')"
fi

# NEWS's entry for this version, its paragraph and its list, carried into the
# metainfo's release and the changelog: the same words, however wrapped.
words() { tr -s ' \n\t' '   ' | sed 's/^ //; s/ $//'; }
news_entry=$(awk -v header="Orbelin $version, " '
    index($0, header) == 1 { found = 1; getline; next }
    found && /^Orbelin [0-9.]+, / { exit }
    found { print }' "$REPO/NEWS" | sed 's/^- //; s/^  //' | words)
metainfo_release=$(sed -n "/<release version=\"$version\"/,/<\/release>/p" "$metainfo" | sed 's/<[^>]*>/ /g' | words)
changelog=$(zcat /usr/share/doc/orbelin/changelog.gz | sed -n '3,/^ -- /p' | sed '/^ -- /d; s/^  \* //; s/^    //' | words)
if [[ -n $news_entry && $metainfo_release == "$news_entry" && $changelog == "$news_entry" ]]; then
    pass "the metainfo's release $version and the changelog say what NEWS says"
else
    fail "release notes: NEWS '$news_entry'; metainfo '$metainfo_release'; changelog '$changelog'"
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
window_gone() { [[ -z $(main_window) ]]; }
wait_for window_gone || fail "the program's window stayed after the program was ended"

# In the desktop's language (German here) it loads Qt's German texts; with
# the translations not installed (their folder hidden in a mount namespace of
# its own) it still shows its window.
translations=/usr/share/qt6/translations
started_in() {
    local log=$1
    shift
    (cd "$WORK" && exec env LANG=de_DE.UTF-8 LANGUAGE=de "$@") >"$log" 2>&1 &
    PROGRAM_PID=$!
    local up=no window_pid
    if wait_for window_up; then
        up=yes
        # strace would let the program run on when it is ended itself.
        window_pid=$(xdotool getwindowpid "$(main_window)" 2>/dev/null || true)
        [[ -n $window_pid ]] && kill "$window_pid" 2>/dev/null
    fi
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=
    wait_for window_gone || fail "the program's window stayed after the program was ended"
    [[ $up == yes ]]
}
if started_in "$WORK/german.log" strace -f -e trace=openat -o "$WORK/german.trace" orbelin &&
    grep -qE "\"$translations/qtbase_de\.qm\", O_RDONLY[^)]*\) = [0-9]+" "$WORK/german.trace"; then
    pass "in German the installed program reads Qt's German texts ($translations/qtbase_de.qm)"
else
    fail "in German the installed program did not open $translations/qtbase_de.qm: $(grep -m 3 'qtbase' "$WORK/german.trace" 2>/dev/null | tr '\n' ' ')"
fi
if started_in "$WORK/untranslated.log" unshare --mount sh -c \
    "mount -t tmpfs none $translations && exec strace -f -e trace=openat -o $WORK/untranslated.trace orbelin" &&
    ! grep -qE "\"$translations/qtbase_de\.qm\", O_RDONLY[^)]*\) = [0-9]+" "$WORK/untranslated.trace"; then
    pass "with Qt's translations missing the installed program still shows its window"
else
    fail "with Qt's translations missing the installed program shows no window: $(tail -n 5 "$WORK/untranslated.log")"
fi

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
