#!/usr/bin/env bash
# scripts/test.sh ends and counts only what its own run started. Runs the script on a build
# folder of stand-ins (cmake, ctest and dpkg-query on PATH do nothing but what a row says;
# copies of system programs play the build's programs), each time beside a devserver of that
# build started apart from the run, as a person's scripts/run.sh or a hand start would leave
# one. The bystander must outlive every run; what a row's suite leaves behind must be killed
# and fail the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/bw-leftovers-XXXXXX)
build=$work/build
bystander=
cleanup() {
  [ -z "$bystander" ] || kill "$bystander" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$build/tests" "$build/tools/devserver" "$work/bin"
touch "$build/build.ninja"
cp "$(command -v sleep)" "$build/tools/devserver/devserver"
cp "$(command -v sleep)" "$build/tests/test_server"
cp "$(command -v bash)" "$build/tests/test_program"
mkfifo "$work/never-written"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
# The suite: a test program of the build runs the row's script.
printf '#!/bin/sh\nexec "%s/tests/test_program" "%s/suite.sh"\n' "$build" "$work" >"$work/bin/ctest"
chmod +x "$work/bin/"*

# Each row: its name, what the suite does (it writes the pid of what it leaves into
# $work/left.pid), the run's expected exit status, and whether something must be killed.
rows=(
  "clean suite|exit 0|0|no"
  "failed suite, nothing left|exit 3|3|no"
  "child stuck after a fork|( read -r _ <>$work/never-written ) & echo \$! >$work/left.pid; exit 0|1|yes"
  "server that left its session|setsid -f sh -c 'echo \$\$ >$work/left.pid; exec $build/tests/test_server 1000'; while [ ! -s $work/left.pid ]; do sleep 0.01; done; exit 0|1|yes"
  "failed test's server still running|$build/tests/test_server 1000 & echo \$! >$work/left.pid; exit 2|2|yes"
)

failures=0
fail() { echo "FAIL [$1]: $2" >&2; failures=$((failures + 1)); }
for row in "${rows[@]}"; do
  IFS='|' read -r name suite expected killed <<<"$row"
  rm -f "$work/left.pid"
  printf '%s\n' "$suite" >"$work/suite.sh"
  "$build/tools/devserver/devserver" 1000 &
  bystander=$!
  status=0
  env BRIGHTWICK_SANITIZE=0 BUILD_DIR="$build" PATH="$work/bin:$PATH" \
    "$root/scripts/test.sh" >"$work/out" 2>&1 || status=$?
  [ "$status" = "$expected" ] || fail "$name" "exit $status, expected $expected: $(cat "$work/out")"
  kill -0 "$bystander" 2>/dev/null || fail "$name" "the build's devserver started beside the run was killed"
  grep -q "tools/devserver/devserver" "$work/out" && fail "$name" "the run counted the devserver it did not start"
  if [ "$killed" = yes ]; then
    left=$(cat "$work/left.pid" 2>/dev/null || true)
    if [ -z "$left" ]; then
      fail "$name" "the suite did not leave its process"
    else
      state=$(sed 's/.*) \(.\).*/\1/' "/proc/$left/stat" 2>/dev/null || echo gone)
      if [ "$state" != gone ] && [ "$state" != Z ]; then
        fail "$name" "process $left the suite left is still running ($state)"
        kill -9 "$left" 2>/dev/null || true
      fi
      grep -q "^  $left " "$work/out" || fail "$name" "the run did not name what it left: $(cat "$work/out")"
    fi
  fi
  kill "$bystander" 2>/dev/null || true
  wait "$bystander" 2>/dev/null || true
  bystander=
done
[ "$failures" = 0 ] || exit 1
echo "all ${#rows[@]} rows passed"
