#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   scripts/test.sh [--sanitize] [ctest arguments...]
# --sanitize (or BRIGHTWICK_SANITIZE=1) builds into its own folder (${BUILD_DIR:-build-sanitize})
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs the suite with leak checking on;
# only system libraries' one-time allocations are suppressed (scripts/lsan-suppressions.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=${BRIGHTWICK_SANITIZE:-0}
if [ "${1:-}" = "--sanitize" ]; then sanitize=1; shift; fi
"$root/scripts/install-deps.sh"
if [ "$sanitize" = 1 ]; then
  export BUILD_DIR=${BUILD_DIR:-$root/build-sanitize}
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$root" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBRIGHTWICK_SANITIZE=ON -DBRIGHTWICK_BUILD_BENCH=OFF
  fi
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=1
  # Where a display is about and no session bus, libdbus forks to start a bus; under the
  # sanitizers that child can hang on a sanitizer lock before its exec and outlive the run.
  # An address with nothing behind it stops the start.
  . "$root/scripts/no-bus-autolaunch.sh"
fi
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/bw-xdg-XXXXXX); chmod 700 "$XDG_RUNTIME_DIR"; export XDG_RUNTIME_DIR
fi
build=$(cd "${BUILD_DIR:-$root/build}" && pwd)
cd "$build"
status=0
ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
# A run leaves no process of its own behind (a test's server, a child stuck after a fork).
left=()
for proc in /proc/[0-9]*; do
  exe=$(readlink "$proc/exe" 2>/dev/null) || continue
  case "$exe" in "$build"/*) left+=("${proc#/proc/} $exe") ;; esac
done
if [ ${#left[@]} -gt 0 ]; then
  echo "Processes of this build still running after the suite:" >&2
  printf '  %s\n' "${left[@]}" >&2
  for entry in "${left[@]}"; do kill -9 "${entry%% *}" 2>/dev/null || true; done
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
