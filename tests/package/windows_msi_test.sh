#!/usr/bin/env bash
# windows_msi_test.sh BUILD_DIR VERSION WINE_SESSION_DIR
# The MSI as a user installs it, under Wine: `msiexec /i /qn` puts the
# program into %LOCALAPPDATA%\Programs\Orbelin, its licence and notices
# beside it, with a Start-menu shortcut that starts in the user's Documents
# and an Apps & features entry (version, publisher, icon, links to the
# project); the installed program cleans a file through its window; the same
# MSI made again is the same product, and installing it, or a rebuild of the
# same version that differs, leaves one entry (the rebuilt program in
# place); an MSI of the next version replaces it in place (one entry, the
# new version, the new program), and the older one is then refused; and
# `msiexec /x` leaves no file and no registry key or value of ours.
set -euo pipefail
build=$1 version=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../wine/wine_session.sh"
source "$here/pack_windows.sh"
wine_session_use "$3"
# Every wait is for a state; this is its limit, generous for a busy machine.
WAIT=${WAIT:-60}
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-msi-test.XXXXXX")
installed=()
cleanup() {
    if [[ -n $WINE_DESKTOP_PID ]]; then kill "$WINE_DESKTOP_PID" 2>/dev/null || true; fi
    # A failed run removes what it installed, so the tests after it find
    # the prefix as it was.
    local package
    for package in "${installed[@]}"; do wine msiexec /x "$package" /qn >/dev/null 2>&1 || true; done
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# Wine writes a Linux menu entry for every shortcut into the user's home.
export HOME=$work/home
mkdir -p "$HOME"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The packages: this version's, made twice; a rebuild of this version and
# the next version's, whose programs differ by a few bytes past the end
# (which Windows ignores) so that a replaced file can be told from the old
# one.
next=$version.1
[[ $version == *.*.* ]] && next=${version%.*}.$((${version##*.} + 1))
cp "$build/win32/orbelin.exe" "$work/next.exe"
printf 'the next version' >>"$work/next.exe"
cp "$build/win32/orbelin.exe" "$work/rebuilt.exe"
printf 'rebuilt' >>"$work/rebuilt.exe"
msi=$(pack_windows "$build" "$version" "$build/win32/orbelin.exe" "$work/this")
again_msi=$(pack_windows "$build" "$version" "$build/win32/orbelin.exe" "$work/again")
rebuilt_msi=$(pack_windows "$build" "$version" "$work/rebuilt.exe" "$work/rebuilt")
next_msi=$(pack_windows "$build" "$next" "$work/next.exe" "$work/next")
[[ -s $msi && -s $again_msi && -s $rebuilt_msi && -s $next_msi ]] ||
    { fail "the packages were not made ($msi, $again_msi, $rebuilt_msi, $next_msi)"; exit 1; }
property() { msiinfo export "$1" Property | sed -n "s/^$2\t//p" | tr -d '\r'; }
upgrade_code=$(property "$msi" UpgradeCode)
product_code=$(property "$msi" ProductCode)
rebuilt_product_code=$(property "$rebuilt_msi" ProductCode)
next_product_code=$(property "$next_msi" ProductCode)
cmp -s "$msi" "$again_msi" || fail "the same MSI made twice differs ($(cmp "$msi" "$again_msi" 2>&1))"
[[ $rebuilt_product_code != "$product_code" ]] || fail "a rebuild with another program has the product code $product_code too"
[[ $upgrade_code == "$(property "$next_msi" UpgradeCode)" ]] ||
    fail "the upgrade code changes between versions ($upgrade_code, $(property "$next_msi" UpgradeCode)): no upgrade would find the old one"
[[ $product_code != "$next_product_code" ]] || fail "both versions have the product code $product_code"

# Windows Installer's registry keys name a GUID by its hex digits, each
# group reversed and the last eight bytes' digits swapped in pairs.
squished() {
    local hex=${1//[\{\}-]/}
    printf '%s' "$(rev <<<"${hex:0:8}")$(rev <<<"${hex:8:4}")$(rev <<<"${hex:12:4}")"
    sed 's/\(.\)\(.\)/\2\1/g' <<<"${hex:16}"
}
ours=(orbelin "$upgrade_code" "$product_code" "$rebuilt_product_code" "$next_product_code"
    "$(squished "$upgrade_code")" "$(squished "$product_code")" "$(squished "$rebuilt_product_code")"
    "$(squished "$next_product_code")")

unix_path() { winepath -u "$1" 2>/dev/null; }
windows_folder() { unix_path "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')"; }
program_folder=$(windows_folder LOCALAPPDATA)/Programs/Orbelin
documents="$(wine cmd /c echo "%USERPROFILE%" 2>/dev/null | tr -d '\r')\Documents"
shortcut="$(windows_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Orbelin.lnk"
drive_c=$WINEPREFIX/drive_c

registry() { wine regedit /E "$(windows_path "$work/$1.reg")" >/dev/null 2>&1 && [[ -s $work/$1.reg ]]; }
files() { (cd "$drive_c" && find . | LC_ALL=C sort); }
msiexec() {
    [[ $1 == /i ]] && installed+=("$2")
    wine msiexec "$@" >>"$work/msiexec.log" 2>&1
}

# install_checks VERSION EXE: what an installed VERSION holds.
install_checks() {
    local want=$1 exe=$2 entries
    cmp -s "$exe" "$program_folder/orbelin.exe" || fail "$want: $program_folder/orbelin.exe is not the packaged program"
    [[ -f $shortcut ]] || fail "$want: no Start-menu shortcut at $shortcut"
    # The shortcut starts the installed program (its target is in the link as text).
    LC_ALL=C grep -aq 'AppData\\Local\\Programs\\Orbelin\\orbelin.exe' "$shortcut" 2>/dev/null ||
        fail "$want: the shortcut does not point at the installed program"
    # It starts in Documents (the link's working folder, UTF-16), where the
    # open dialog then begins.
    python3 -c 'import sys; data = open(sys.argv[1], "rb").read().lower(); sys.exit(sys.argv[2].lower().encode("utf-16-le") not in data)' \
        "$shortcut" "$documents" 2>/dev/null || fail "$want: the shortcut does not start in $documents"
    local text
    for text in LICENSE.txt THIRD-PARTY-NOTICES.txt; do
        cmp -s <(tr -d '\r' <"$program_folder/$text" 2>/dev/null) \
            <(if [[ $text == LICENSE.txt ]]; then cat "$here/../../LICENSE"; else cat "$here/../../packaging/windows/notices.txt"; fi) ||
            fail "$want: no $text beside the installed program"
    done
    registry "installed-$want" || { fail "$want: the registry could not be exported"; return; }
    entries=$(python3 "$here/wine_registry.py" entries "$work/installed-$want.reg" Orbelin)
    [[ $(wc -l <<<"$entries") == 1 && $entries == *$'\t'"$want"$'\t'"$(property "$msi" Manufacturer)" ]] ||
        fail "$want: Apps & features holds '$entries', not one entry of version $want by $(property "$msi" Manufacturer)"
    [[ $(python3 "$here/wine_registry.py" field "$work/installed-$want.reg" Orbelin URLInfoAbout) == https://github.com/orbelin/orbelin &&
        $(python3 "$here/wine_registry.py" field "$work/installed-$want.reg" Orbelin HelpLink) == https://github.com/orbelin/orbelin/issues ]] ||
        fail "$want: Apps & features does not link to the project's page and its issues"
    local icon
    icon=$(python3 "$here/wine_registry.py" icon "$work/installed-$want.reg" Orbelin)
    cmp -s "$build/win32/orbelin.ico" "$(unix_path "$icon")" || fail "$want: Apps & features shows no program icon ('$icon')"
}

# run_installed: the installed program cleans a file through its window,
# as a user would: Start, the file's name typed into the open dialog, Alt+F4
# and Yes.
run_installed() {
    printf '{1}{2}Good evening.\r\n{3}{4}Bye.\r\n' >"$work/film.sub"
    cd "$work"
    show_compact_window "$work/wine.log" "$program_folder/orbelin.exe" || { cd - >/dev/null; return; }
    cd - >/dev/null
    clean_through_window "$work/film.sub" Return || true
    wineserver -k 2>/dev/null || true
    cmp -s <(printf 'Good evening.\r\nBye.\r\n') "$work/film.sub.clean" || fail "the installed program did not save the cleaned lines"
}

registry before || { fail "the registry could not be exported"; exit 1; }
files >"$work/files-before"

msiexec /i "$(windows_path "$msi")" /qn || fail "msiexec /i $version failed (see $work/msiexec.log)"
install_checks "$version" "$build/win32/orbelin.exe"
run_installed

# The same version again: made again (the same product), then rebuilt with
# another program: one entry each time, the rebuilt program in place.
msiexec /i "$(windows_path "$again_msi")" /qn || fail "msiexec /i of the same MSI made again failed"
install_checks "$version" "$build/win32/orbelin.exe"
msiexec /i "$(windows_path "$rebuilt_msi")" /qn || fail "msiexec /i of a rebuild of $version failed"
install_checks "$version" "$work/rebuilt.exe"

msiexec /i "$(windows_path "$next_msi")" /qn || fail "msiexec /i $next failed"
install_checks "$next" "$work/next.exe"

# The older version over the newer one is refused and changes nothing.
if msiexec /i "$(windows_path "$msi")" /qn; then fail "msiexec /i $version over $next did not refuse"; fi
install_checks "$next" "$work/next.exe"

msiexec /x "$(windows_path "$next_msi")" /qn || fail "msiexec /x $next failed"
[[ ! -e $program_folder && ! -e $shortcut ]] || fail "the program or its shortcut is still there after msiexec /x"
# Nothing new but the empty folders that are Windows Installer's own.
new=$(LC_ALL=C comm -13 "$work/files-before" <(files) | grep -vxE '\./windows/Installer|\./users/[^/]+/AppData/Roaming/Microsoft/Installer' || true)
[[ -z $new ]] || fail "msiexec /x left files: $(tr '\n' ' ' <<<"$new")"
if registry after; then
    left=$(python3 "$here/wine_registry.py" left "$work/before.reg" "$work/after.reg" "${ours[@]}") ||
        fail "msiexec /x left registry keys or values: $left"
else
    fail "the registry could not be exported after msiexec /x"
fi

((failures == 0)) || exit 1
echo "ok: $msi installs, runs, upgrades to $next and uninstalls"
