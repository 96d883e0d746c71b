#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into their own folder (${FUZZ_BUILD_DIR:-build-fuzz}) and fuzzes each for the given time.
#   scripts/fuzz.sh [seconds per target, default 60] [target names...]
# FUZZ_JOBS=n fuzzes n targets at once (default 1). Inputs that make a target fail are kept
# beside its corpus as fuzz/corpus/<name>/regression-<kind>-<hash>: commit them with the
# mend, and the suite replays them ever after. New coverage goes to the build folder only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++-14}" -DBRIGHTWICK_LIBFUZZER=ON \
    -DBRIGHTWICK_BUILD_TESTS=OFF -DBRIGHTWICK_BUILD_BENCH=OFF
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
cmake --build "$build" -- ${FUZZ_BUILD_ARGS:-} "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0

fuzz_one() {
  local name=$1 work="$build/corpus-work/$1" log="$build/fuzz-$1.log"
  mkdir -p "$work"
  local status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$root/fuzz/corpus/$name/regression-" "$work" "$root/fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if [ $status -eq 0 ]; then
    echo "fuzz_$name: $runs executions in ${seconds}s, no failure"
  else
    echo "fuzz_$name: FAILED after $runs executions (exit $status); see $log"
  fi
  return $status
}

jobs=${FUZZ_JOBS:-1}
failed=0
pids=()
for name in "${targets[@]}"; do
  fuzz_one "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
