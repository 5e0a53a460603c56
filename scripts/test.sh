#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests. The
# engine and the headless runner are built a second time, by clang++ for this processor
# (-march=native), and must end every pinned run in the same state. Warnings fail both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-march=native \
  -DKESTRELLE_WINDOW=OFF -DKESTRELLE_TESTS=OFF -DKESTRELLE_BENCH=OFF -DKESTRELLE_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/clang --target kestrelle_headless
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRELLE_SANITIZE=ON -DKESTRELLE_WERROR=ON \
  -DKESTRELLE_CLANG_RUNNER="$PWD/build/clang/tools/kestrelle_headless" "${launcher[@]}" >/dev/null
cmake --build build/test
cd build/test
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j2 "$@"
