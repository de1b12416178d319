#!/usr/bin/env bash
# Installs what building, running and testing the game needs, from Debian's packages.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache clang-format
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev fonts-dejavu-core
    libenet-dev libsodium-dev libtomlplusplus-dev libimgui-dev
    libx11-dev libxrandr-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xfonts-base xdotool x11-utils imagemagick sox jq openbox
    desktop-file-utils appstream lintian dpkg-dev debhelper fakeroot file man-db fontconfig
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
