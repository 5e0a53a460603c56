#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRELLE_SANITIZE=ON >/dev/null
cmake --build build/test
cd build/test
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j2 "$@"
