#!/usr/bin/env bash
# Runs the benchmarks that measure the app against an anchor in the same run (start-up
# against a plain window, offscreen and under Xvfb; memory logged in at the shell and on a new
# person's road from the launch screen through the guest home and the login screen to the
# shell, against the same window; the file server against nginx; settings saves of 200
# entries against 10; a record page against the bare JSON parse; a list's pages and pictures and
# six photo uploads behind a 50 ms round trip on kept-alive connections against one connection
# per request and against Qt Network's client; a 48 MB download's main-thread processor time and the frames of a glide during it
# against a Qt Network download read on the main thread) and prints each one's ratio.
# nginx and xdotool (the road's taps and keys) are installed when missing. Measurements run
# pinned to the given cores (default 0,1); keep builds off them. The load average is printed before and after each
# program: repeat a run taken under load.
#
#   bench/anchors.sh [--before DIR] [--rounds N] [--cores LIST]
#
# With --before DIR (a folder holding the same bench programs and a brightwick binary of an
# earlier build, and optionally that build's resources/ folder) each program runs alternately from DIR and from this build, N rounds
# (default 3), so that before and after are measured in one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
before=""
rounds=3
cores=0,1
while [ $# -gt 0 ]; do
  case "$1" in
    --before) before=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
if ! command -v nginx >/dev/null && [ ! -x /usr/sbin/nginx ]; then
  $sudo apt-get install -y --no-install-recommends nginx-light >/dev/null
fi
if ! command -v xdotool >/dev/null; then
  $sudo apt-get install -y --no-install-recommends xdotool >/dev/null
fi
"$root/scripts/build.sh" bench_app_startup bench_minimal_window bench_net_fileserver bench_net_kept_alive bench_net_download bench_foundation_plist bench_app_model_fill brightwick >/dev/null

# program; benchmark filter; whether it runs under Xvfb; "once" for a benchmark of this
# build's own code alone (the logged-in shell runs the program itself as the app; the network
# benchmarks measure their twins in the same process)
runs=(
  "bench_app_startup;WholeProcess;no"
  "bench_app_startup;WholeProcess;xvfb"
  "bench_app_startup;LoggedInAtTheShell;xvfb;once"
  "bench_app_startup;NewcomersRoad;xvfb;once"
  "bench_net_fileserver;.;no"
  "bench_foundation_plist;Growth;no"
  "bench_app_model_fill;FromBytes;no"
  "bench_net_kept_alive;.;no;once"
  "bench_net_download;.;no;once"
)

one() {
  local label=$1 dir=$2 program=$3 filter=$4 xvfb=$5
  local app_env=()
  local bin="$dir/$program"
  [ -x "$bin" ] || bin="$dir/bench/$program"
  # Start-up: this build's benchmark and anchor window, timing the app binary of `dir`.
  if [ "$program" = bench_app_startup ]; then
    bin="$build/bench/$program"
    [ -x "$dir/brightwick" ] && app_env=(BRIGHTWICK_BENCH_APP="$dir/brightwick")
    # An earlier build reads the pictures it was built with (a copy of its resources folder).
    [ -d "$dir/resources" ] && app_env+=(BRIGHTWICK_RESOURCES="$dir/resources")
  fi
  echo "== $label $program ($filter${xvfb:+, $xvfb}) load: $(cut -d' ' -f1-3 /proc/loadavg)"
  if [ "$xvfb" = xvfb ]; then
    # The road taps the phone's tab bar: the screen must hold the phone at the device scale.
    local screen="-screen 0 1280x1024x24"
    [ "$filter" = NewcomersRoad ] && screen="-screen 0 1280x1200x24"
    env ${app_env[@]+"${app_env[@]}"} QT_QPA_PLATFORM=xcb xvfb-run -a -s "$screen" taskset -c "$cores" "$bin" --benchmark_filter="$filter" 2>/dev/null | grep -E '^(BM_|atomic|serial|road)'
  else
    env ${app_env[@]+"${app_env[@]}"} taskset -c "$cores" "$bin" --benchmark_filter="$filter" 2>/dev/null | grep -E '^(BM_|atomic|serial)'
  fi
}

for entry in "${runs[@]}"; do
  IFS=';' read -r program filter xvfb once <<<"$entry"
  [ "$xvfb" = no ] && xvfb=""
  if [ -z "$before" ] || [ "$once" = once ]; then
    one now "$build" "$program" "$filter" "$xvfb"
    continue
  fi
  for round in $(seq "$rounds"); do
    # Alternate which side goes first, so drift on the machine touches both alike.
    if [ $((round % 2)) = 1 ]; then
      one before "$before" "$program" "$filter" "$xvfb"; one after "$build" "$program" "$filter" "$xvfb"
    else
      one after "$build" "$program" "$filter" "$xvfb"; one before "$before" "$program" "$filter" "$xvfb"
    fi
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
