#!/usr/bin/env bash
# Installs the Debian packages the project needs; quick when they are all present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache mold pkg-config git python3 python3-cryptography zip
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
  # Another package manager (an unattended upgrade on a fresh machine) may hold the lock:
  # apt waits for it up to five minutes, and a run that still fails on it is retried for
  # as long again before giving up with a message.
  apt_with_lock_wait() {
    local deadline=$((SECONDS + 300)) rc
    while true; do
      rc=0
      DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=300 "$@" || rc=$?
      [ $rc -eq 0 ] && return 0
      if [ $rc -ne 100 ] || [ $SECONDS -ge $deadline ]; then
        echo "setup: apt-get $1 failed (exit $rc); if another package manager is running, let it finish and run this again" >&2
        exit $rc
      fi
      echo "setup: apt-get $1 failed (exit 100), perhaps on the package manager's lock; trying again" >&2
      sleep 10
    done
  }
  apt_with_lock_wait update -qq
  apt_with_lock_wait install -y -qq --no-install-recommends "${missing[@]}"
fi
