#!/usr/bin/env bash
# Installs the Debian packages the project needs; quick when they are all present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config git python3 python3-cryptography zip
  clang libclang-rt-14-dev
  libssl-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-zenhei
  libphysfs-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
