#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# on) into build-fuzz/ (or $MORVALON_FUZZ_BUILD_DIR) and runs each target.
# Fails if any target finds a crash or a broken rule; the input is kept in build-fuzz/crashes/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: scene template config script_line scenario nesting
# Two ways to run, never mixed:
# - exploring (the default): each target for SECONDS (default 30), whatever number of inputs
#   that is on this machine, with a fresh random seed;
# - repeatable (MORVALON_FUZZ_RUNS=N, and MORVALON_FUZZ_SEED=S for the seed): each target tries
#   exactly its number of inputs (N for the fast targets, fewer for the slow ones, see runs()),
#   however long that takes; SECONDS is not used. CI runs this way, so every machine tries the
#   same inputs and a red run is a change's fault, not the dice's or a slow machine's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene template config script_line scenario nesting)
build=${MORVALON_FUZZ_BUILD_DIR:-$root/build-fuzz}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${MORVALON_FUZZ_CXX:-clang++-16}" -DMORVALON_FUZZ=ON -DMORVALON_BUILD_TESTS=OFF -DMORVALON_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" --parallel --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer-16 >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-16)
fi

# Seeds: the committed corpus plus the real data, read straight from the repository.
seeds() {
  case "$1" in
    scene) echo "$root/fuzz/corpus/scene" ;;
    template) echo "$root/assets/templates" ;;
    config) echo "$root/fuzz/corpus/config" ;;
    script_line|scenario) echo "$root/fuzz/corpus/scenario $root/tests/scenarios" ;;
    nesting) echo "$root/fuzz/corpus/nesting" ;;
  esac
}
dict() {
  case "$1" in
    scene|template|nesting) echo "$root/fuzz/dict/assets.dict" ;;
    config) echo "$root/fuzz/dict/config.dict" ;;
    *) echo "$root/fuzz/dict/script.dict" ;;
  esac
}
extra() {  # scripts are short; a scenario may take a while under the sanitizers
  case "$1" in
    script_line) echo "-max_len=4096" ;;
    scenario) echo "-max_len=2048 -timeout=20" ;;
    nesting) echo "-max_len=256 -timeout=20" ;;  # a few bytes make a text of up to 2 MB
    *) echo "-timeout=10" ;;
  esac
}

runs() {  # MORVALON_FUZZ_RUNS is for the fastest targets; a scenario boots a game, so far fewer
  case "$1" in
    scenario) echo $(( MORVALON_FUZZ_RUNS / 500 + 1 )) ;;
    scene) echo $(( MORVALON_FUZZ_RUNS / 8 + 1 )) ;;
    nesting) echo $(( MORVALON_FUZZ_RUNS / 20 + 1 )) ;;  # three readers on a text of up to 2 MB
    *) echo "$MORVALON_FUZZ_RUNS" ;;
  esac
}

mkdir -p "$build/crashes"
failed=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"  # what the fuzzer learns is kept between runs
  mkdir -p "$work"
  log="$build/fuzz_$t.log"
  bound=()
  if [ -n "${MORVALON_FUZZ_RUNS:-}" ]; then
    bound+=("-runs=$(runs "$t")")
    echo "== fuzz_$t: $(runs "$t") inputs"
  else
    bound+=("-max_total_time=$seconds")
    echo "== fuzz_$t: ${seconds}s"
  fi
  [ -n "${MORVALON_FUZZ_SEED:-}" ] && bound+=("-seed=$MORVALON_FUZZ_SEED")
  # shellcheck disable=SC2046
  if (cd "$build" && "./fuzz/fuzz_$t" -print_final_stats=1 "${bound[@]}" \
        -dict="$(dict "$t")" -artifact_prefix="$build/crashes/$t-" $(extra "$t") \
        "$work" $(seeds "$t")) >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" | tr '\n' ' '
    echo
  else
    failed+=("$t")
    grep -E 'ERROR:|runtime error|==ABORTING|Test unit written|rule|SUMMARY' "$log" | head -20 || true
    echo "fuzz_$t failed: the whole log is $log"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}. Inputs: $build/crashes/"
  echo "Replay one: $build/fuzz/fuzz_TARGET FILE; once fixed, keep it in fuzz/regressions/TARGET/."
  exit 1
fi
if [ -n "${MORVALON_FUZZ_RUNS:-}" ]; then
  echo "Fuzzing: ${#targets[@]} targets, a fixed number of inputs each, nothing found."
else
  echo "Fuzzing: ${#targets[@]} targets, ${seconds}s each, nothing found."
fi
