#!/usr/bin/env bash
# Measures a cold build of everything scripts/test.sh builds (app, devserver, tests, benches)
# on N cores (default 2), with ccache off, into a temporary folder that is removed afterwards.
# Prints wall-clock minutes and CPU-minutes (user + system of every compiler and linker).
#   scripts/measure-build.sh [cores] [--keep]
# The build goes through scripts/build.sh, so it uses the same build mode as test.sh and run.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-2}
keep=${2:-}
last=$(( $(nproc) < cores ? $(nproc) - 1 : cores - 1 ))
folder=$(mktemp -d /tmp/bw-measure-XXXXXX)
[ "$keep" = --keep ] || trap 'rm -rf "$folder"' EXIT
echo "cold build on cores 0-$last (-j$cores) into $folder"
CCACHE_DISABLE=1 BUILD_DIR="$folder" taskset -c "0-$last" python3 - "$root/scripts/build.sh" "-j$cores" <<'EOF'
import resource, subprocess, sys, time
start = time.monotonic()
code = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL).returncode
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = usage.ru_utime + usage.ru_stime
print(f"wall: {wall / 60:.2f} min  cpu: {cpu / 60:.2f} CPU-min  (exit {code})")
sys.exit(code)
EOF
steps=$(wc -l < "$folder/.ninja_log")
echo "build steps: $((steps - 1))"
if [ "$keep" = --keep ]; then
  echo "slowest steps (ms, output):"
  awk 'NR > 1 { print $2 - $1, $4 }' "$folder/.ninja_log" | sort -rn | head -25
fi
