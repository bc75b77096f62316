#!/usr/bin/env bash
# Builds the release configuration, runs every benchmark program (or those whose name matches the
# filter) and ends with the summary figures of all of them.
#   ./bench.sh [filter]
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
cmake --preset release -DLONGSHOT_TESTS=OFF -DLONGSHOT_BENCH=ON >/dev/null
cmake --build --preset release
filter="${1:-}"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
for program in build/release/bench/*/bench_*; do
    [ -x "$program" ] || continue
    name=$(basename "$program")
    if [ -n "$filter" ] && [[ "$name" != *"$filter"* ]]; then continue; fi
    echo "== $name"
    "$program" | tee -a "$summary"
done
echo
echo "== summary"
sed 's/\x1b\[[0-9;]*m//g' "$summary" | grep '^figure ' || echo "no figures"
