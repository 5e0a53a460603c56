#!/usr/bin/env bash
# Builds the program and starts it; without a display it says so and points to the headless runner.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRELLE_TESTS=OFF >/dev/null
cmake --build build/release
exec build/release/app/kestrelle "$@"
