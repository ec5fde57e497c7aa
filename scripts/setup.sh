#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run. Idempotent.
set -euo pipefail

# Real package names only: dpkg never reports a virtual name (one that another package
# provides) as installed, so it would send every run to apt-get.
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libfftw3-dev portaudio19-dev libsndfile1-dev zlib1g-dev jackd2 libjack-jackd2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth libxkbcommon-x11-0 fonts-dejavu-core fonts-liberation
  clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
