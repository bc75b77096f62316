#!/usr/bin/env bash
# Installs what is missing, builds the debug configuration and runs every test.
#   ./test.sh           debug build, every test
#   ./test.sh --asan    the `asan` build (address and undefined-behaviour sanitizers, leaks
#                       checked with tests/lsan.supp), every test, then every fuzz target for
#                       LONGSHOT_FUZZ_SECONDS (30) each (scripts/fuzz)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON
if [ "${1:-}" = "--asan" ]; then
  cmake --preset asan -DLONGSHOT_WERROR=$werror >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
  LONGSHOT_JOBS=$jobs ./scripts/fuzz --seconds "${LONGSHOT_FUZZ_SECONDS:-30}"
  exit 0
fi
cmake --preset debug -DLONGSHOT_WERROR=$werror -DLONGSHOT_BENCH=OFF >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --test-dir build/debug --output-on-failure -j "$jobs" --timeout 300
