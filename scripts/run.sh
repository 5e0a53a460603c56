#!/usr/bin/env bash
# Builds the program and starts it (the window when a display is there, else says what to do).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRELLE_TESTS=OFF >/dev/null
cmake --build build/release
if [ -x build/release/app/kestrelle ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: run this from a desktop session (or set DISPLAY), or watch the world without a window with: build/release/tools/kestrelle_headless --help"
    exit 1
  fi
  exec build/release/app/kestrelle "$@"
elif [ -x build/release/tools/kestrelle_headless ]; then
  exec build/release/tools/kestrelle_headless "$@"
else
  echo "Built the simulation library; there is no program to start yet."
fi
