#!/usr/bin/env bash
# windows_package_test.sh BUILD_DIR VERSION OBJDUMP EXE...
# Packs the Windows build and checks the zip: its name carries the
# project's version; it holds README.txt, LICENSE.txt and orbelin.exe,
# nothing else; the text files have Windows line ends; every program in it,
# and every EXE given, needs no DLL beyond those every Windows has.
# orbelin.exe's import table names kernel32 and the C runtime only, it
# reaches every other DLL through a delay-load descriptor, its load
# configuration asks for dependencies from System32 only, and it holds no
# object compiled from tests/, which the first EXE given (a test) must hold.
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
imports() { "$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u; }
programs=("$@")
for exe in "${programs[@]}"; do
    dlls=$(imports "$exe")
    [[ -n $dlls ]] || fail "$(basename "$exe") imports nothing: not a Windows program?"
    for dll in $dlls; do
        [[ $dll =~ $system_dlls ]] || fail "$(basename "$exe") imports $dll, which is not on every Windows"
    done
done

# The program users start, from wherever they unpacked it (Downloads): what
# its import table names is loaded before its first instruction, looking
# beside it first for anything but a KnownDLL, and so are those DLLs' own
# imports. So the table names kernel32 and the C runtime only, every other
# DLL is delay-loaded (from System32, by the program's hook), and the load
# configuration's DependentLoadFlags is LOAD_LIBRARY_SEARCH_SYSTEM32 (0x800)
# for what the system DLLs import in turn.
map=$build/win32/orbelin.map
program=$unpacked/orbelin.exe
if [[ ! -f $program ]]; then
    fail "no orbelin.exe to read"
elif ! loading=$(python3 "$here/pe_loading.py" "$program" "$map"); then
    fail "orbelin.exe cannot be read as a 64-bit program"
else
    static=$(sed -n 's/^import //p' <<<"$loading" | tr 'A-Z' 'a-z')
    delayed=$(sed -n 's/^delay //p' <<<"$loading" | tr 'A-Z' 'a-z')
    [[ $static == *kernel32.dll* ]] || fail "orbelin.exe does not import kernel32.dll: not read right?"
    for dll in $static; do
        [[ $dll =~ ^(kernel32|msvcrt)\.dll$ ]] || fail "orbelin.exe imports $dll at start; only kernel32 and msvcrt may be"
    done
    [[ $delayed == *user32.dll* ]] || fail "orbelin.exe delay-loads no user32.dll: are its delay-load descriptors read?"
    for dll in $delayed; do
        [[ $dll =~ $system_dlls ]] || fail "orbelin.exe delay-loads $dll, which is not a System32 DLL"
    done
    read -r _ size flags < <(grep '^load-config' <<<"$loading")
    if [[ $size == none ]]; then
        fail "orbelin.exe has no load configuration"
    elif [[ $size == mismatch ]]; then
        fail "orbelin.exe's load-configuration directory and its Size disagree: $(grep '^load-config' <<<"$loading")"
    elif [[ $flags != 0x0800 ]]; then
        fail "orbelin.exe's DependentLoadFlags is $flags, not 0x0800 (System32 only)"
    fi
fi

# No test code in the program: the zip's copy carries no object compiled
# from tests/ (the first program given, a test, must carry them), and its
# dialogs are the real ones (the linker's map names the objects that went in).
no_test_objects=$("$here/no_test_objects.sh" "$objdump" "$unpacked/orbelin.exe" "$1") || fail "$no_test_objects"
if [[ ! -f $map ]]; then
    fail "no linker map at $map"
elif ! grep -q '(dialog_seam\.cpp\.obj)' "$map"; then
    fail "the program does not link the real dialogs (orbelin::dialog_seam)"
fi

((failures == 0)) || exit 1
echo "ok: $zip"
