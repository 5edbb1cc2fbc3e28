#!/usr/bin/env bash
# windows_package_test.sh BUILD_DIR VERSION OBJDUMP EXE...
# Packs the Windows build and checks the zip: its name carries the
# project's version; it holds README.txt, LICENSE.txt and orbelin.exe,
# nothing else; the text files have Windows line ends; every program in it,
# and every EXE given, needs no DLL beyond those every Windows has;
# orbelin.exe imports only KnownDLLs and COMCTL32 and holds no object
# compiled from tests/, which the first EXE given (a test) must hold.
set -euo pipefail
build=$1 version=$2 objdump=$3
shift 3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$here/../..
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

zip=$(ORBELIN_PACKAGE_NO_BUILD=1 ORBELIN_WINDOWS_BUILD=$build bash "$root/scripts/package_windows.sh" | tail -n 1)
[[ $zip == "$build/orbelin-$version-windows-x64.zip" ]] || fail "zip is '$zip', not orbelin-$version-windows-x64.zip in $build"
[[ -f $zip ]] || { fail "no zip at $zip"; exit 1; }

unpacked=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-unpacked.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
expected="LICENSE.txt README.txt orbelin.exe"
contents=$(cd "$unpacked" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[[ $contents == "$expected " ]] || fail "the zip holds '$contents', not '$expected'"

for text in LICENSE.txt README.txt; do
    [[ -s $unpacked/$text ]] || { fail "$text is missing or empty"; continue; }
    # Every line, the last included, ends in CR LF.
    if LC_ALL=C grep -q $'[^\r]$\|^$' "$unpacked/$text" || [[ $(tail -c 2 "$unpacked/$text" | od -An -c | tr -d ' ') != '\r\n' ]]; then
        fail "$text has lines without CR LF"
    fi
done
cmp -s <(tr -d '\r' <"$unpacked/LICENSE.txt") "$root/LICENSE" || fail "LICENSE.txt is not the repository's LICENSE"

# The DLLs every 64-bit Windows has; MinGW's own runtime DLLs
# (libstdc++-6, libgcc_s_seh-1, libwinpthread-1) must not be among the
# imports: the programs are linked statically.
system_dlls='^(advapi32|bcrypt|comctl32|comdlg32|gdi32|imm32|kernel32|msvcrt|ole32|oleacc|oleaut32|psapi|shell32|shlwapi|user32|uxtheme|version|winmm|ws2_32)\.dll$'
# The program users start, from wherever they unpacked it (Downloads), may
# import KnownDLLs only, which Windows always takes from System32, and
# COMCTL32, which its manifest redirects to the system's own copy: any other
# imported DLL is looked for beside the program first, where a planted one
# would run.
known_dlls='^(advapi32|comctl32|comdlg32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|psapi|shell32|shlwapi|user32|ws2_32)\.dll$'
imports() { "$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u; }
programs=("$@")
[[ -f $unpacked/orbelin.exe ]] && programs+=("$unpacked/orbelin.exe")
for exe in "${programs[@]}"; do
    dlls=$(imports "$exe")
    [[ -n $dlls ]] || fail "$(basename "$exe") imports nothing: not a Windows program?"
    allowed=$system_dlls
    [[ $exe == "$unpacked/orbelin.exe" ]] && allowed=$known_dlls
    for dll in $dlls; do
        [[ $dll =~ $allowed ]] || fail "$(basename "$exe") imports $dll, which is not a KnownDLL or not on every Windows"
    done
done

# No test code in the program: the zip's copy carries no object compiled
# from tests/ (the first program given, a test, must carry them), and its
# dialogs are the real ones (the linker's map names the objects that went in).
no_test_objects=$("$here/no_test_objects.sh" "$objdump" "$unpacked/orbelin.exe" "$1") || fail "$no_test_objects"
map=$build/win32/orbelin.map
if [[ ! -f $map ]]; then
    fail "no linker map at $map"
elif ! grep -q '(dialog_seam\.cpp\.obj)' "$map"; then
    fail "the program does not link the real dialogs (orbelin::dialog_seam)"
fi

((failures == 0)) || exit 1
echo "ok: $zip"
