#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   scripts/test.sh [--sanitize] [ctest arguments...]
# --sanitize (or BRIGHTWICK_SANITIZE=1) builds into its own folder (${BUILD_DIR:-build-sanitize})
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs the suite with leak checking on;
# only system libraries' one-time allocations are suppressed (scripts/lsan-suppressions.txt). An
# entry that fails on the sanitizer's own fatal error alone (never on a report about the code)
# is run again, up to three runs in all.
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
# A run judges and ends only what it started: whatever the suite leaves running (a test's
# server, a child stuck after a fork) fails the run and is killed; an app or devserver a person
# runs from the same build folder is none of its business.
# Most tests wait on their servers, timers and slides far more than they compute (a run keeps
# about a third of the cores busy at one test per core), so two run on each core.
# Under load the leak checker's own tracer thread can fail at a program's exit after all its
# tests passed; the sanitized run gives such an entry, and no other, more runs (three in all at
# most), and says so
# (scripts/sanitized-ctest.py).
rerun=()
if [ "$sanitize" = 1 ]; then rerun=("$root/scripts/sanitized-ctest.py"); fi
exec "$root/scripts/reap-own.py" "${rerun[@]}" ctest --output-on-failure -j"$(( $(nproc) * 2 ))" "$@"
