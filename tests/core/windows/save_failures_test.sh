#!/usr/bin/env bash
# save_failures_test.sh EXE WINE_DIR: makes a symbolic link on the Linux side
# (Wine cannot make one), runs the Windows program EXE (the failure test) under
# Wine with that folder (ORBELIN_FAILURES_LINK_FOLDER, through drive Z:), then
# checks from Linux that the link is still the same link to the same file.
set -euo pipefail
exe=$1 wine_dir=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

dir=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-failures.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/keep" "$dir/out"
printf 'old target\r\n' >"$dir/keep/target.clean"
ln -s ../keep/target.clean "$dir/out/sl.clean"
before=$(stat -c %i "$dir/keep/target.clean")

status=0
ORBELIN_FAILURES_LINK_FOLDER="Z:${dir//\//\\}" ORBELIN_WINE_DIR=$wine_dir \
    "$here/../../wine/wine_run.sh" "$exe" || status=$?
[[ $(readlink "$dir/out/sl.clean") == ../keep/target.clean ]] || { echo "FAIL: out/sl.clean is no longer the link"; status=1; }
[[ $(stat -c %i "$dir/keep/target.clean") == "$before" ]] || { echo "FAIL: the link's target was replaced"; status=1; }
exit $status
