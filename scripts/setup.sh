#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the demo need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  gcc-multilib g++-multilib
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtest-dev:i386 libgmock-dev:i386
  libx11-dev libxext-dev libx11-dev:i386 libxext-dev:i386 libxfixes-dev libxfixes-dev:i386
  xvfb xdotool x11-utils
  libagg-dev libagg-dev:i386
  libpng-dev libpng-dev:i386
  libfreetype-dev libfreetype-dev:i386 libharfbuzz-dev libharfbuzz-dev:i386
  libfontconfig-dev libfontconfig-dev:i386 fonts-open-sans fonts-dejavu-core fonts-circos-symbols
  libpixman-1-dev libcairo2-dev
)

sudo_if_needed() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_if_needed dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
sudo_if_needed apt-get update -qq
# Both AGG packages carry differing copies of one documentation file.
sudo_if_needed apt-get install -y -qq --no-install-recommends \
  -o DPkg::Options::=--path-exclude=/usr/share/doc/libagg-dev/* "${missing[@]}"
