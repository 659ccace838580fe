#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game: windowed where there is a display,
# headless otherwise. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" release
cd "$root"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/app/stompix" "$@"
else
  echo "run: no display found, playing headless"
  exec "$root/build/app/stompix" --headless "$@"
fi
