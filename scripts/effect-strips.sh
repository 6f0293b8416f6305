#!/usr/bin/env bash
# Renders the effects' strips into docs/screenshots/effect-*.png (no display needed): the
# runner plays tests/screenshots/effects.txt with --effects, taking a few pictures of each
# effect, and scripts/effect_strips.py puts the same part of each effect's pictures side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVALON_BUILD_DIR:-$root/build}
cd "$root"
if [ ! -x "$build/morvalon" ]; then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh"
fi
mkdir -p build/effect-frames docs/screenshots
"$build/morvalon" --headless --effects --assets "$root/assets" --script "$root/tests/screenshots/effects.txt" >/dev/null
frames=build/effect-frames
# name | x y w h (the part of the 540×960 picture that shows it) | its pictures
strip() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  shift 5
  python3 "$root/scripts/effect_strips.py" "docs/screenshots/effect-$name.png" "$x" "$y" "$w" "$h" "$@"
}
strip kill 90 220 360 440 "$frames"/kill-{0,1,2,3,4}.png
strip planet 40 250 460 640 "$frames"/lost-{0,1,2,3,4}.png
strip pickup 120 360 300 480 "$frames"/pickup-{0,1,2,3,4}.png
strip boost 0 0 540 400 "$frames"/boost-{0,1,2,3,4}.png
strip highscore 0 0 540 640 "$frames"/record-{0,1,2,3,4}.png
strip level 0 0 540 360 "$frames"/level-{0,1,2,3}.png
strip purchase 0 0 540 240 "$frames"/purchase-{0,1,2,3}.png
