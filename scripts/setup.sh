# Shared by the scripts beside it (run.sh, test.sh, package.sh,
# package_windows.sh): the Debian packages each needs, installing those that
# are missing, and building a preset. Sourced, not run.

# install_missing PACKAGE...: apt-get only what is not installed yet.
install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "Installing ${missing[*]} ..."
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    # apt's own chatter only when it fails.
    local log status=0
    log=$(mktemp "${TMPDIR:-/tmp}/orbelin-apt.XXXXXX")
    {
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq &&
            DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
                --no-install-recommends "${missing[@]}"
    } >"$log" 2>&1 || status=$?
    ((status == 0)) || tail -n 20 "$log" >&2
    rm -f "$log"
    return "$status"
}

# What building the program needs (its icon is rendered with Qt SVG), and
# what the tests and benchmarks need besides.
PROGRAM_PACKAGES=(g++ make cmake qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb1-dev
    fonts-dejavu-core)
BUILD_PACKAGES=("${PROGRAM_PACKAGES[@]}" libgtest-dev libbenchmark-dev)

# What cross-building the Windows program and testing it under Wine need:
# MinGW-w64 with the posix thread model, Wine (64-bit only), its fonts, an X
# server for Wine's windows and xprop to see that it is up; Python to generate
# the form and the icon and to take screenshots; xdotool and xclip to drive
# the real window and read the clipboard; wixl and msitools to make and read
# the installer, and PyYAML to read its winget manifest.
WINDOWS_BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine
    xvfb x11-utils python3 xdotool xclip wixl msitools python3-yaml)

# release_time: exports SOURCE_DATE_EPOCH, the time every package takes for
# its files' dates: the caller's, or else the checkout's last commit's, so
# that two builds of one commit give the same bytes.
release_time() {
    if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || true
        [[ -n $SOURCE_DATE_EPOCH ]] || {
            echo "no commit to take the packages' time from: set SOURCE_DATE_EPOCH (seconds since 1970)" >&2
            return 1
        }
    fi
    [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || { echo "SOURCE_DATE_EPOCH '$SOURCE_DATE_EPOCH' is not a number of seconds" >&2; return 1; }
    export SOURCE_DATE_EPOCH
}

# build_preset NAME: configures and builds one preset of CMakePresets.json.
build_preset() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$(nproc)"
}
