#!/usr/bin/env bash
# Builds the game and renders the README's screenshots into docs/screenshots/ (no display needed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
mkdir -p "$root/docs/screenshots"
cd "$root"
exec "${MORVALON_BUILD_DIR:-$root/build}/morvalon" --headless --assets "$root/assets" \
  --script "$root/tests/screenshots/shots.txt"
