#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window where there is a display,
# otherwise a headless run that prints what happens.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
cmake --preset release -DLONGSHOT_TESTS=OFF >/dev/null
cmake --build --preset release --target sniper
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No display: the bot plays the first hunting level headless and the trace tells the story.
    exec build/release/app/sniper play --headless --level 10 --bot --trace "$@"
fi
exec build/release/app/sniper "$@"
