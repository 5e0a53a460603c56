#!/usr/bin/env bash
# Fuzzes the world file loader with libFuzzer (clang) under AddressSanitizer and
# UndefinedBehaviorSanitizer, by hand: bash scripts/fuzz-world-file.sh [seconds] (default 600).
# The corpus starts from a small saved world, both whole and as its uncompressed payload.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
out=build/fuzz
mkdir -p "$out/corpus" "$out/crashes"
sources=$(ls core/*.cpp queries/*.cpp organisms/*.cpp behaviour/*.cpp reproduction/*.cpp simulation/*.cpp)
nice clang++ -std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  $sources tests/fuzz/world_payload_fuzzer.cpp $(pkg-config --cflags --libs libzstd) -o "$out/world_payload_fuzzer"
if [ -z "$(ls -A "$out/corpus")" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRELLE_TESTS=OFF >/dev/null
  cmake --build build/release --target kestrelle_headless
  build/release/tools/kestrelle_headless --plants 40 --animals 8 --zoom 1 --ticks 50 --every 0 --no-progress \
    --save "$out/corpus/small.kestrelle" >/dev/null
  tail -c +41 "$out/corpus/small.kestrelle" | zstd -d -q > "$out/corpus/small.payload"
fi
"$out/world_payload_fuzzer" "$out/corpus" -artifact_prefix="$out/crashes/" -max_len=20000000 \
  -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1
