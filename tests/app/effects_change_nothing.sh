#!/bin/sh
# effects_change_nothing.sh MORVALON ASSETS SCENARIOS — every scenario script run twice by the
# headless runner, once as it is and once with --effects (the frames' cues taken, their effects
# aged and drawn as the window does): the two outputs and exit codes must be the same byte for
# byte. Effects are drawn and heard, never simulated. So that the check cannot pass by --effects
# doing nothing, a picture taken just after a shot breaks an enemy must differ between the two.
set -u
bin=$1 assets=$2 scenarios=$3
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
passed=0 failed=0

for script in "$scenarios"/*.txt; do
  name=$(basename "$script" .txt)
  "$bin" --headless --script "$script" --assets "$assets" >"$dir/off" 2>&1
  off=$?
  "$bin" --headless --effects --script "$script" --assets "$assets" >"$dir/on" 2>&1
  on=$?
  if [ "$off" -ne "$on" ] || ! cmp -s "$dir/off" "$dir/on"; then
    echo "FAIL $name: with --effects it printed something else (exit $on, without: $off)"
    diff -u "$dir/off" "$dir/on" | sed 's/^/  /' | head -40
    failed=$((failed + 1))
  else
    echo "ok $name"
    passed=$((passed + 1))
  fi
done

# the effects are really there: a shot breaks an enemy, and the picture shows the burst
cat >"$dir/kill.txt" <<SCRIPT
boot EndlessSpace
frames 1
set Planet(Clone) PlayerMove SpeedUp 0
spawn hazards/Enemy 0 5
key Space
frames 14
expect count Enemy(Clone) = 0
shot $dir/kill.png
SCRIPT
"$bin" --headless --script "$dir/kill.txt" --shots "$dir" --assets "$assets" >"$dir/off" 2>&1 && mv "$dir/kill.png" "$dir/plain.png"
"$bin" --headless --effects --script "$dir/kill.txt" --shots "$dir" --assets "$assets" >"$dir/on" 2>&1
if [ ! -s "$dir/plain.png" ] || [ ! -s "$dir/kill.png" ]; then
  echo "FAIL the kill's pictures were not taken"; cat "$dir/off" "$dir/on"; failed=$((failed + 1))
elif cmp -s "$dir/plain.png" "$dir/kill.png"; then
  echo "FAIL with --effects the picture after a kill shows no effect"; failed=$((failed + 1))
else
  echo "ok --effects draws"; passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
