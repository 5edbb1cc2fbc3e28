#!/usr/bin/env bash
# failing_calls_cover_test.sh OBJDUMP CORE_LIBRARY LIST: every system call
# the core imports is one the failure test can make fail (LIST,
# tests/core/stubs/windows/failing_calls_list.hpp) or one named below as
# unable to fail a save; a call added to the core without either fails here,
# so that the failure test never silently skips it.
set -euo pipefail
objdump=$1 library=$2 list=$3

# Pure computations (the security descriptor's parts are read from the
# save's own copy), questions about this process, and the large blocks of
# the load. (The clock and the sleep a save waits by are in LIST: the
# failure test replaces them.)
cannot_fail_a_save='
EqualSid
GetCurrentProcess
GetLastError
GetSecurityDescriptorControl
GetSecurityDescriptorDacl
GetSecurityDescriptorOwner
LocalFree
MultiByteToWideChar
SetLastError
VirtualAlloc
VirtualFree
WideCharToMultiByte
'
imported=$("$objdump" -dr "$library" | grep -oE '__imp_[A-Za-z0-9_]+' | sed 's/^__imp_//' | sort -u)
listed=$(sed -nE 's/^ORBELIN_[A-Z_]+\(([A-Za-z0-9_]+).*/\1/p' "$list")
[[ -n $imported ]] || { echo "FAIL: no imports found in $library"; exit 1; }
missing=$(comm -23 <(echo "$imported") <(printf '%s\n' $listed $cannot_fail_a_save | sort -u))
if [[ -n $missing ]]; then
    echo "FAIL: the core calls these, which the failure test cannot make fail:"
    echo "$missing"
    echo "add each to $list (or, if it cannot fail a save, to this script's list)"
    exit 1
fi
echo "every one of the core's $(echo "$imported" | wc -l) imported calls is covered"
