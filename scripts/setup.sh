#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing (a second run installs nothing).
set -euo pipefail
packages=(cmake ninja-build g++ clang qt6-base-dev libxcb1-dev libasound2-dev libgtest-dev libbenchmark-dev
  pkg-config python3 parallel gnuplot-nox dpkg-dev file libzstd-dev
  libqcustomplot-dev qt6-charts-dev libqt6opengl6-dev
  help2man gzip lintian appstream python3-dendropy
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
  pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
