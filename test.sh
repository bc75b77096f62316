#!/usr/bin/env bash
# Installs what is missing, builds the debug configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake --preset debug -DLONGSHOT_WERROR=$werror -DLONGSHOT_BENCH=OFF >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --test-dir build/debug --output-on-failure -j "$jobs" --timeout 300
