# Sourced by the Windows package tests: pack_windows BUILD VERSION EXE OUT
# runs scripts/package_windows.sh on a build folder of its own (OUT) that
# holds EXE as the program and says VERSION, so a test can make packages
# of another version or program without touching BUILD; prints the MSI's
# path, as the script printed it.
pack_windows() {
    local build=$1 version=$2 exe=$3 out=$4 root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    mkdir -p "$out/win32"
    {
        echo "CMAKE_PROJECT_VERSION:STATIC=$version"
        grep '^ORBELIN_AUTHORS:INTERNAL=' "$build/CMakeCache.txt"
    } >"$out/CMakeCache.txt"
    cp "$exe" "$out/win32/orbelin.exe"
    cp "$build/win32/orbelin.ico" "$out/win32/orbelin.ico"
    ORBELIN_PACKAGE_NO_BUILD=1 ORBELIN_WINDOWS_BUILD=$out bash "$root/scripts/package_windows.sh" | tail -n 2 | head -n 1
}
