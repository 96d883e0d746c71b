#!/usr/bin/env bash
# Installs what is missing, builds, starts the devserver on loopback and opens the app against it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" brightwick devserver
build=${BUILD_DIR:-$root/build}
envfile=$(mktemp /tmp/bw-devserver-env-XXXXXX)
rtspfile=$(mktemp /tmp/bw-rtsp-XXXXXX)
# The playground camera's live stream (RTSP); without it that camera plays over HTTP.
/usr/bin/python3 "$root/tests/support/rtsp_test_server.py" >"$rtspfile" 2>/dev/null &
rtsp=$!
for _ in $(seq 50); do [ -s "$rtspfile" ] && break; sleep 0.1; done
if [ -s "$rtspfile" ]; then export BRIGHTWICK_DEVSERVER_RTSP_URL=$(head -n 1 "$rtspfile"); fi
"$build/tools/devserver/devserver" --env-file "$envfile" &
server=$!
trap 'kill $server 2>/dev/null || true; kill $rtsp 2>/dev/null || true; rm -f "$envfile" "$rtspfile"' EXIT
for _ in $(seq 100); do [ -s "$envfile" ] && break; sleep 0.1; done
set -a; . "$envfile"; set +a
export BRIGHTWICK_HOME=${BRIGHTWICK_HOME:-$root/build/run-home}
# The devserver is on loopback: a proxy of the desktop's environment is not asked for it.
export no_proxy=${no_proxy:+$no_proxy,}127.0.0.1,localhost,::1
if grep -q '^BRIGHTWICK_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  . "$root/scripts/no-bus-autolaunch.sh"
fi
"$build/brightwick" "$@"
