#!/usr/bin/env bash
# Installs what is missing, builds Orbelin and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

install_missing "${BUILD_PACKAGES[@]}"
build_preset default

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    port=${ORBELIN_VNC_PORT:-5900}
    vnc="vnc:port=$port:size=1024x768"
    echo "No display found: this machine has no desktop to show the window on."
    echo "Orbelin can run on Qt's VNC platform instead and be used from a VNC viewer at localhost:$port."
    echo "Qt's VNC server asks no password and listens on every network interface, so anyone who"
    echo "can reach port $port of this machine could use the window while it runs."
    answer=n
    if [[ -t 0 ]]; then
        read -r -p "Start it on the VNC platform now? [y/N] " answer || answer=n
    fi
    if [[ ! $answer =~ ^[Yy] ]]; then
        echo "Not started. To start it that way yourself: QT_QPA_PLATFORM=$vnc build/default/app/orbelin"
        exit 1
    fi
    echo "Connect a VNC viewer to localhost:$port (from elsewhere: ssh -L $port:localhost:$port this-machine)."
    export QT_QPA_PLATFORM=$vnc
fi
exec build/default/app/orbelin
