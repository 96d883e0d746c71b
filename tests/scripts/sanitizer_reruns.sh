#!/usr/bin/env bash
# The sanitized run gives an entry one more run only when its output holds the sanitizer's own
# fatal error and no report about the program's code, and says so. First the judgement of
# entries' outputs, a row each; then whole runs of scripts/test.sh on a build folder of
# stand-ins (cmake, dpkg-query and ctest on PATH), whose ctest fails the entries a row names
# with the outputs it names, and answers a second run of one with the row's status.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
judge="$root/scripts/sanitized-ctest.py"
work=$(mktemp -d /tmp/bw-reruns-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Pieces of outputs, as the sanitizers and the test programs print them.
mkdir -p "$work/pieces"
piece() { printf '%s\n' "${@:2}" >"$work/pieces/$1"; }
piece passed '[==========] 17 tests from 3 test suites ran. (5120 ms total)' '[  PASSED  ] 17 tests.'
piece tracer 'Tracer caught signal 11: addr=0x0 pc=0x7f3a sp=0x7f2e' \
  '==4242==LeakSanitizer has encountered a fatal error.' \
  '==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1' \
  '==4242==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)'
piece fatal '==4242==LeakSanitizer has encountered a fatal error.'
piece leak '==4242==ERROR: LeakSanitizer: detected memory leaks' '' \
  'Direct leak of 64 byte(s) in 1 object(s) allocated from:' '    #0 0x7f3a in operator new(unsigned long)' \
  'SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 allocation(s).'
piece asan '==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020 at pc 0x7f3a' \
  'SUMMARY: AddressSanitizer: heap-use-after-free TextField.cpp:87 in TextField::formatEmoji()'
piece ubsan "TextField.cpp:87:5: runtime error: member call on address 0x6020 which does not point to an object of type 'TextField'"
piece failed '[  FAILED  ] Keyboard.GoesDownWhenTheInputHoldingItIsDestroyed (120 ms)'
piece cut 'The rest of the test output was removed since it exceeds the threshold of 307200 bytes.'

# An output made of pieces, in order.
output() { for p in "$@"; do cat "$work/pieces/$p"; done; }

failures=0
fail() { echo "FAIL [$1]: $2" >&2; failures=$((failures + 1)); }

# Each row: what the output holds, its pieces, and whether it may run again.
judged=(
  "the checker's tracer failed after every test passed|passed tracer|yes"
  "the checker's tracer failed, an entry that is no test program|tracer|yes"
  "the checker's fatal error alone|passed fatal|yes"
  "leaks found|passed leak|no"
  "leaks found, then the checker failed|passed leak tracer|no"
  "a use after free, then the checker failed|passed asan tracer|no"
  "undefined behaviour, then the checker failed|ubsan passed tracer|no"
  "a failed test, then the checker failed|failed tracer|no"
  "an output ctest cut short|passed cut tracer|no"
  "a failure without a word from a sanitizer|passed|no"
  "no output|empty|no"
)
: >"$work/pieces/empty"
for row in "${judged[@]}"; do
  IFS='|' read -r name pieces expected <<<"$row"
  # shellcheck disable=SC2086
  output $pieces >"$work/out"
  got=no
  python3 "$judge" --classify <"$work/out" && got=yes
  [ "$got" = "$expected" ] || fail "$name" "judged $got, expected $expected"
done

# Whole runs. The stand-in ctest: without -R it fails the listed entries, writing ctest's logs
# of them; with -R it notes the entry run again and ends with the row's status.
build=$work/build
mkdir -p "$build" "$work/bin"
touch "$build/build.ninja"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
cat >"$work/bin/ctest" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
work=$BW_RERUNS_WORK
mkdir -p Testing/Temporary
: >Testing/Temporary/LastTestsFailed.log
: >Testing/Temporary/LastTest.log
if [ "${2:-}" = -R ]; then
  # A run of one entry logs that entry alone, with the row's output of a run again.
  name=${3#^}; name=${name%$}; name=${name//\\/}
  echo "$name" >>"$work/reruns"
  echo "$name=$(cat "$work/rerun-pieces")" >"$work/entries"
  status=$(cat "$work/rerun-status")
  [ "$status" = 0 ] && exit 0
fi
n=0
while IFS='=' read -r name pieces; do
  n=$((n + 1))
  echo "$n:$name" >>Testing/Temporary/LastTestsFailed.log
  {
    echo "$n/9 Testing: $name"
    echo "$n/9 Test: $name"
    echo "Command: \"/bin/$name\""
    echo "Directory: $PWD"
    echo "\"$name\" start time: Dec 17 00:38 UTC"
    echo "Output:"
    echo "----------------------------------------------------------"
    for p in ${pieces//+/ }; do cat "$work/pieces/$p"; done
    echo "<end of output>"
    echo "Test time =   0.01 sec"
    echo "----------------------------------------------------------"
    echo "Test Failed."
    echo
  } >>Testing/Temporary/LastTest.log
done <"$work/entries"
exit 8
EOF
chmod +x "$work/bin/"*

# Each row: whether the run is sanitized, the failing entries (name=pieces of its output, the
# pieces joined with "+"), the status and output of each run again, the run's expected status
# and the entries expected to run again, as often as they are.
runs=(
  "the checker failed, then passed|1|platform_av=passed+tracer|0|passed|0|platform_av"
  "the checker failed three times|1|platform_av=passed+tracer|1|passed+tracer|8|platform_av platform_av"
  "the checker failed, then leaks were found|1|platform_av=passed+tracer|1|passed+leak|8|platform_av"
  "the checker failed beside undefined behaviour|1|platform_av=passed+tracer platform_ui.Keyboard=ubsan+passed+tracer|0|passed|8|platform_av"
  "leaks found|1|platform_net=passed+leak|0|passed|8|"
  "the checker failed in a plain run|0|platform_av=passed+tracer|0|passed|8|"
)
for row in "${runs[@]}"; do
  IFS='|' read -r name sanitize entries rerun_status rerun_pieces expected expected_reruns <<<"$row"
  rm -rf "$build/Testing"
  : >"$work/reruns"
  printf '%s\n' $entries >"$work/entries"
  echo "$rerun_status" >"$work/rerun-status"
  echo "$rerun_pieces" >"$work/rerun-pieces"
  status=0
  env BRIGHTWICK_SANITIZE="$sanitize" BUILD_DIR="$build" PATH="$work/bin:$PATH" BW_RERUNS_WORK="$work" \
    "$root/scripts/test.sh" >"$work/out" 2>&1 || status=$?
  [ "$status" = "$expected" ] || fail "$name" "exit $status, expected $expected: $(cat "$work/out")"
  reruns=$(tr '\n' ' ' <"$work/reruns" | sed 's/ $//')
  [ "$reruns" = "$expected_reruns" ] || fail "$name" "ran again [$reruns], expected [$expected_reruns]"
  for entry in $expected_reruns; do
    grep -q "Running $entry again (run 2 of at most 3): it failed on the sanitizer's own fatal error" "$work/out" \
      || fail "$name" "the run did not say why $entry ran again: $(cat "$work/out")"
  done
done

[ "$failures" = 0 ] || exit 1
echo "all rows passed"
