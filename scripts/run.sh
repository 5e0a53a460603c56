#!/usr/bin/env bash
# Builds the program and starts it (the window, or where there is no display, what to do instead).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRELLE_TESTS=OFF >/dev/null
cmake --build build/release
if [ -x build/release/app/kestrelle ]; then
  # Without a display the program says so and points to the headless runner.
  exec build/release/app/kestrelle "$@"
elif [ -x build/release/tools/kestrelle_headless ]; then
  exec build/release/tools/kestrelle_headless "$@"
else
  echo "Built the simulation library; there is no program to start yet."
fi
