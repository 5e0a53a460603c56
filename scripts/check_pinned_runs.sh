#!/usr/bin/env bash
# Runs every pinned run of tests/tools/pinned_runs.txt through a build of the headless runner and
# fails when one ends in another state than the table's.
# Usage: check_pinned_runs.sh RUNNER [TABLE]
set -euo pipefail
runner=$1
table=${2:-"$(dirname "$0")/../tests/tools/pinned_runs.txt"}
failed=0
runs=0
while read -r hash seed plants animals zoom panX panY ticks name; do
  case "$hash" in '' | '#'*) continue ;; esac
  runs=$((runs + 1))
  options=(--seed "$seed" --plants "$plants" --animals "$animals" --zoom "$zoom" --pan-x "$panX" --pan-y "$panY"
    --ticks "$ticks" --every 0)
  if ! output=$("$runner" "${options[@]}" </dev/null); then
    echo "FAILED: $name: $runner ${options[*]}"
    failed=1
    continue
  fi
  final=${output##*$'\n'}
  state=${final##*state }
  if [ "$state" = "$hash" ]; then
    echo "same state: $name ($hash)"
  else
    echo "DIFFERENT STATE: $name: $runner ${options[*]}"
    echo "  ended with: $final"
    echo "  pinned:     state $hash"
    failed=1
  fi
done <"$table"
[ "$runs" -gt 0 ] || { echo "no pinned run in $table"; exit 1; }
exit $failed
