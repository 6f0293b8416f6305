#!/usr/bin/env bash
# Builds Morvalon with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $MORVALON_ASAN_BUILD_DIR) and runs every test (ctest) under them: any report fails the run.
# Extra arguments go to ctest. $MORVALON_SANITIZE_CXX picks the compiler (default g++).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVALON_ASAN_BUILD_DIR:-$root/build-asan}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${MORVALON_SANITIZE_CXX:-g++}" \
  -DMORVALON_SANITIZE=ON -DMORVALON_WERROR=ON -DMORVALON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel

# Every report ends the program with a failure; leaks are reports too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" -E '^window\.(xvfb|feel)$' "$@"
# The window tests under Xvfb (window.xvfb, window.feel) are checked for memory errors and
# undefined behaviour, not for leaks:
# at exit LeakSanitizer finds blocks of libdbus-1 (SDL's D-Bus connection, which SDL_Quit keeps)
# and of Mesa's swrast_dri.so, which SDL's GL renderer loads and unloads again before the check,
# so those frames resolve to no module and no suppression can name them.
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure -R '^window\.(xvfb|feel)$' "$@"
