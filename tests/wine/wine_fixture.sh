#!/usr/bin/env bash
# ctest's fixture for the Windows tests: "setup DIR" before the first of
# them, "cleanup DIR" after the last.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine_session.sh"
case ${1:-} in
setup) wine_session_start "$2" ;;
cleanup) wine_session_stop "$2" ;;
*)
    echo "usage: $0 setup|cleanup DIR" >&2
    exit 2
    ;;
esac
