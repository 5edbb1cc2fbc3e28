#!/usr/bin/env bash
# windows_package_test.sh BUILD_DIR VERSION OBJDUMP EXE...
# Packs the Windows build and checks the zip: its name carries the
# project's version; it holds README.txt, LICENSE.txt,
# THIRD-PARTY-NOTICES.txt and orbelin.exe, nothing else, every file 0644;
# the text files have Windows line ends; the notices name every library the
# linker's map shows linked into the program; every program in it,
# and every EXE given, needs no DLL beyond those every Windows has.
# orbelin.exe's import table names kernel32 and the C runtime only, it
# reaches every other DLL through a delay-load descriptor, its load
# configuration asks for dependencies from System32 only, and it holds no
# object compiled from tests/, which the first EXE given (a test) must hold.
# Its hardening, read from the file: the header's checksum is right, the
# image asks for ASLR anywhere in 64 bits and for NX, its functions check
# the stack guard, and checked memory calls (_FORTIFY_SOURCE) are linked.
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
expected="LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt orbelin.exe"
contents=$(cd "$unpacked" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[[ $contents == "$expected " ]] || fail "the zip holds '$contents', not '$expected'"
modes=$(python3 -c 'import sys, zipfile
print(" ".join(sorted({oct(i.external_attr >> 16) for i in zipfile.ZipFile(sys.argv[1]).infolist()})))' "$zip")
[[ $modes == 0o100644 && $(stat -c %a "$zip") == 644 ]] || fail "the zip is $(stat -c %a "$zip") and its files $modes, not 0644"

for text in LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt; do
    [[ -s $unpacked/$text ]] || { fail "$text is missing or empty"; continue; }
    # Every line, the last included, ends in CR LF.
    if LC_ALL=C grep -q $'[^\r]$\|^$' "$unpacked/$text" || [[ $(tail -c 2 "$unpacked/$text" | od -An -c | tr -d ' ') != '\r\n' ]]; then
        fail "$text has lines without CR LF"
    fi
done
cmp -s <(tr -d '\r' <"$unpacked/LICENSE.txt") "$root/LICENSE" || fail "LICENSE.txt is not the repository's LICENSE"
cmp -s <(tr -d '\r' <"$unpacked/THIRD-PARTY-NOTICES.txt") "$root/packaging/windows/notices.txt" ||
    fail "THIRD-PARTY-NOTICES.txt is not packaging/windows/notices.txt"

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

# Every library linked statically has its notice: the map names each
# archive a member came from. The system DLLs' import libraries and the C
# runtime's start-up code are the MinGW-w64 runtime's.
if [[ -f $map ]]; then
    while read -r archive; do
        case $archive in
            */libpthread.a) notice="winpthreads" ;;
            */libstdc++.a) notice="libstdc++" ;;
            */libgcc.a | */libgcc_eh.a) notice="libgcc" ;;
            */libssp.a | */libssp_nonshared.a) notice="libssp" ;;
            */x86_64-w64-mingw32/lib/*.a) notice="MinGW-w64 runtime" ;;
            /usr/*) notice="a notice of its own ($archive)" ;;
            *) continue ;;  # built here
        esac
        grep -qF "$notice" "$unpacked/THIRD-PARTY-NOTICES.txt" || fail "$archive is linked into orbelin.exe, and THIRD-PARTY-NOTICES.txt has no $notice"
    done < <(sed -n '/^Archive member included/,/^Discarded input/p' "$map" | grep -oE '^/[^ (]+\.a' | sort -u)
fi

# Hardening, read from the program as shipped and the map of its link.
if [[ -n ${loading:-} ]]; then
    read -r _ header_sum file_sum < <(grep '^checksum' <<<"$loading")
    [[ $header_sum == "$file_sum" ]] || fail "orbelin.exe's header checksum is $header_sum, its bytes give $file_sum"
    read -r _ characteristics < <(grep '^characteristics' <<<"$loading")
    # HIGH_ENTROPY_VA 0x20, DYNAMIC_BASE 0x40, NX_COMPAT 0x100
    for flag in 0x20:high-entropy-ASLR 0x40:dynamic-base 0x100:NX; do
        ((characteristics & ${flag%%:*})) || fail "orbelin.exe does not ask for ${flag#*:} (DllCharacteristics $characteristics)"
    done
fi
if [[ -f $map && -f $program ]]; then
    # Protected functions read the guard through one pointer the linker
    # places; the map says where.
    guard=$(awk '/^ *0x[0-9a-f]+ +\.refptr\.__stack_chk_guard *$/ { sub(/^0x0*/, "", $1); print $1 }' "$map")
    if [[ -z $guard ]]; then
        fail "orbelin.exe is not built with the stack protector (no function reads __stack_chk_guard)"
    else
        protected=$("$objdump" -d "$program" | grep -c "# 0x$guard\b" || true)
        ((protected >= 20)) || fail "only $protected places in orbelin.exe read the stack guard"
    fi
    grep -qE 'libssp\.a\([a-z]+-chk\.o\)' "$map" ||
        fail "orbelin.exe links no checked memory or string call: not built with _FORTIFY_SOURCE?"
    ! grep -q 'libssp\.a(ssp\.o)' "$map" || fail "orbelin.exe links libssp's guard, which imports advapi32 at start"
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
