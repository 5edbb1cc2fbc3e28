#!/usr/bin/env bash
# Installs what is missing, builds Orbelin and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

install_missing "${BUILD_PACKAGES[@]}"
build_preset default

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    port=${ORBELIN_VNC_PORT:-5900}
    echo "No display found: this machine has no desktop to show the window on."
    echo "Starting it on Qt's VNC platform instead. Connect a VNC viewer to localhost:$port"
    echo "(from another machine: ssh -L $port:localhost:$port this-machine, then localhost:$port)."
    export QT_QPA_PLATFORM="vnc:addr=127.0.0.1:port=$port:size=1024x768"
fi
exec build/default/app/orbelin
