#!/usr/bin/env bash
# idle_cpu.sh — how much of one core the game's window takes when nothing moves, on a virtual X
# server (Xvfb): the process's CPU time (utime + stime from /proc) over SECS seconds (10 unless
# given) in the main menu, then over the first two seconds of an endless run for comparison,
# then over SECS seconds of that run paused (Escape). Builds nothing; numbers only.
#   bench/scripts/idle_cpu.sh BINARY [SECS]        e.g. bench/scripts/idle_cpu.sh build/morvalon
# Needs xvfb-run and xdotool (clicks and keys). The game plays on a fresh save in a temporary
# folder (its window state too: 540×960), with SDL's dummy sound driver unless SDL_AUDIODRIVER
# says otherwise. With IDLE_CPU_SHOTS=DIR a picture of the screen after each phase goes to DIR
# (ImageMagick's import), to see that the picture stayed on screen.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 BINARY [SECS]   (BINARY: the built morvalon)" >&2
  exit 2
fi

# Once more inside a virtual X server of its own.
if [ -z "${IDLE_CPU_INNER:-}" ]; then
  exec env IDLE_CPU_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi

game=$(realpath "$1")
secs=${2:-10}
tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

export XDG_STATE_HOME="$tmp/state" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ticks=$(getconf CLK_TCK)

"$game" --save "$tmp/idle.db" >"$tmp/out.log" 2>&1 &
pid=$!

# the process's CPU time so far, in clock ticks (fields 14 and 15 of /proc/PID/stat; the name
# in field 2 is cut off first, it may hold spaces)
cpu() {
  local stat fields
  stat=$(<"/proc/$pid/stat")
  read -ra fields <<<"${stat##*) }"
  echo $((fields[11] + fields[12]))
}

# Prints "LABEL: N.N % of one core" over $secs seconds.
measure() {
  local before after
  before=$(cpu)
  sleep "$secs"
  after=$(cpu)
  awk -v l="$1" -v d=$((after - before)) -v t="$ticks" -v s="$secs" \
    'BEGIN { printf "%-12s %5.1f %% of one core (%d ticks in %s s)\n", l ":", 100 * d / t / s, d, s }'
  if [ -n "${IDLE_CPU_SHOTS:-}" ]; then
    mkdir -p "$IDLE_CPU_SHOTS"
    import -window root "$IDLE_CPU_SHOTS/idle-$1.png"
  fi
}

window=
for _ in $(seq 50); do
  window=$(xdotool search --pid "$pid" --name Morvalon 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "the game's window did not show; its output:" >&2
  cat "$tmp/out.log" >&2
  exit 1
fi
sleep 3

# A point of the game's 540×960 reference canvas (origin in the middle, y up) in the window,
# through the letterbox the renderer keeps.
point() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
    vw = w
    if (w * 16 > h * 9) vw = int(h * 9 / 16)
    s = vw / 540; printf "%d %d\n", w / 2 + x * s, h / 2 - y * s }'
}
click() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(point "$1" "$2") click 1
  sleep 0.3
}

# the pointer rests over the window (without a window manager the keys go to the window under it)
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(point 0 -300)
sleep 1
measure menu

click 0 150   # "Spielen"
click 0 -10   # the endless run
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(point 0 -300)
# A run without a player at the keys ends on the first enemy ahead, a few seconds in: the running
# figure is taken over its first two seconds.
secs=2 measure running
xdotool key Escape
sleep 1
measure paused
