#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${MORVALON_BUILD_DIR:-$root/build}/morvalon" --assets "$root/assets" "$@"
