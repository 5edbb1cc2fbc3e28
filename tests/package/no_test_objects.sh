#!/usr/bin/env bash
# no_test_objects.sh OBJDUMP PROGRAM TEST_PROGRAM
# Every object compiled from tests/ carries the section .tstobj
# (tests/test_object_marker.h). PROGRAM, as shipped, must have none;
# TEST_PROGRAM must have it, or this check could not see one.
set -euo pipefail
objdump=$1 program=$2 test_program=$3
has_marker() { "$objdump" -h "$1" | awk '{ print $2 }' | grep -qx '\.tstobj'; }
if ! has_marker "$test_program"; then
    echo "FAIL: $(basename "$test_program") has no .tstobj section: this check cannot see test objects"
    exit 1
fi
if has_marker "$program"; then
    echo "FAIL: $(basename "$program") holds objects compiled from tests/"
    exit 1
fi
echo "ok: $(basename "$program") holds no object compiled from tests/"
