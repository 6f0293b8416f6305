#!/usr/bin/env bash
# The game for WebAssembly: morvalon built with Debian's Emscripten against the libraries
# scripts/web.sh builds into build-web/sysroot, and its headless runner played under node.
#
#   scripts/web-game.sh build            'scripts/web.sh libs', then configure (-DMORVALON_WEB=ON)
#                                        and build build-web/game: morvalon.js, morvalon.wasm and
#                                        morvalon.data (assets/ in /assets, the DejaVu fonts)
#   scripts/web-game.sh run-script FILE  runs the scenario script FILE with the web build under
#                                        node and prints the runner's output ("N passed, M failed");
#                                        the exit status is the runner's
#   scripts/web-game.sh scenarios        every tests/scenarios/*.txt under node and with the desktop
#                                        binary (build/morvalon, when built): result and wall time
#   scripts/web-game.sh sizes            the sizes of morvalon.js, .wasm and .data
#
# The script reaches the program on its standard input (`--script -`), so the build node runs is
# the very one a page loads: its files are the packed ones, and nothing of the host's file
# system is visible to it. Extra arguments after FILE go to the runner (--seed N, ...).
# Everything lands in build-web/game (override the folder with MORVALON_WEB_DIR, as web.sh).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
web=${MORVALON_WEB_DIR:-$root/build-web}
out=$web/game
jobs=$(nproc 2>/dev/null || echo 2)

log() { printf '[web-game] %s\n' "$*" >&2; }
die() { printf '[web-game] error: %s\n' "$*" >&2; exit 1; }

# web.sh's own environment for Emscripten: its cache, acorn for node, pkg-config on the sysroot.
web_env() {
  eval "$(bash "$root/scripts/web.sh" env)"
  sysroot=$MORVALON_WEB_SYSROOT
}

# Emscripten 3.1.6 loads its .wasm with fetch() whenever fetch exists, which node 18 and later
# have: there it must read the file instead.
node_flags=()
if node --no-experimental-fetch -e '' 2>/dev/null; then
  node_flags+=(--no-experimental-fetch)
fi

cmd_build() {
  bash "$root/scripts/web.sh" libs
  web_env
  local start=$SECONDS
  log "configuring ${out#"$root"/} (MORVALON_WEB=ON)"
  emcmake cmake -G Ninja -S "$root" -B "$out" --no-warn-unused-cli \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DMORVALON_WEB=ON \
    -DMORVALON_BUILD_TESTS=OFF \
    -DMORVALON_BUILD_BENCH=OFF \
    -DCMAKE_PREFIX_PATH="$sysroot" \
    -DCMAKE_FIND_ROOT_PATH="$sysroot" \
    -DCMAKE_DISABLE_FIND_PACKAGE_Git=ON
  log "building"
  cmake --build "$out" -j "$jobs"
  log "built in $((SECONDS - start)) s:"
  cmd_sizes
}

cmd_sizes() {
  local f
  for f in morvalon.js morvalon.wasm morvalon.data; do
    [ -f "$out/$f" ] || die "no $f in ${out#"$root"/}: run 'scripts/web-game.sh build'"
    printf '  %-14s %9d bytes\n' "$f" "$(stat -c %s "$out/$f")" >&2
  done
}

# run_node FILE [ARGS...]: the runner's output on stdout, its exit status.
run_node() {
  local script=$1
  shift
  [ -f "$out/morvalon.js" ] || die "no web build: run 'scripts/web-game.sh build'"
  [ -r "$script" ] || die "cannot read $script"
  web_env
  (cd "$out" && node "${node_flags[@]}" morvalon.js --headless --script - "$@") < "$script"
}

cmd_run_script() {
  [ $# -ge 1 ] || die "usage: scripts/web-game.sh run-script FILE [RUNNER ARGS...]"
  run_node "$@"
}

# One line per scenario: its name, the last line under node and with the desktop binary, and
# their wall times; then the totals. Exit status 1 when any run under node failed.
cmd_scenarios() {
  local desktop=${MORVALON_DESKTOP:-$root/build/morvalon} s name rc t0 t1 node_last desk_last
  local node_total=0 desk_total=0 passed=0 failed=0 node_ms desk_ms
  [ -x "$desktop" ] || { log "no desktop binary at $desktop: node only"; desktop=''; }
  mkdir -p "$out/scenarios"
  printf '%-28s %-22s %8s   %-22s %8s\n' scenario node ms desktop ms
  for s in "$root"/tests/scenarios/*.txt; do
    name=$(basename "$s" .txt)
    rc=0
    t0=$(date +%s%N)
    run_node "$s" > "$out/scenarios/$name.node.out" 2>&1 || rc=$?
    t1=$(date +%s%N)
    node_ms=$(((t1 - t0) / 1000000))
    node_total=$((node_total + node_ms))
    node_last=$(tail -n 1 "$out/scenarios/$name.node.out")
    if [ "$rc" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); node_last="$node_last (exit $rc)"; fi
    desk_last=- desk_ms=-
    if [ -n "$desktop" ]; then
      t0=$(date +%s%N)
      "$desktop" --headless --script "$s" --assets "$root/assets" > "$out/scenarios/$name.desktop.out" 2>&1 || true
      t1=$(date +%s%N)
      desk_ms=$(((t1 - t0) / 1000000))
      desk_total=$((desk_total + desk_ms))
      desk_last=$(tail -n 1 "$out/scenarios/$name.desktop.out")
    fi
    printf '%-28s %-22s %8s   %-22s %8s\n' "$name" "$node_last" "$node_ms" "$desk_last" "$desk_ms"
  done
  printf '%-28s %-22s %8s   %-22s %8s\n' total "$passed ok, $failed not" "$node_total" '' "$desk_total"
  log "outputs in ${out#"$root"/}/scenarios/"
  [ "$failed" -eq 0 ]
}

usage() {
  sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed -e '$d' -e 's/^# \{0,1\}//'
}

case "${1:-}" in
  build) cmd_build ;;
  run-script) shift; cmd_run_script "$@" ;;
  scenarios) cmd_scenarios ;;
  sizes) cmd_sizes ;;
  -h|--help|help) usage ;;
  *) usage >&2; exit 2 ;;
esac
