#!/usr/bin/env bash
# Installs what is missing, builds, starts the devserver on loopback and opens the app against it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" brightwick devserver
build=${BUILD_DIR:-$root/build}
envfile=$(mktemp /tmp/bw-devserver-env-XXXXXX)
"$build/tools/devserver/devserver" --env-file "$envfile" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$envfile"' EXIT
for _ in $(seq 100); do [ -s "$envfile" ] && break; sleep 0.1; done
set -a; . "$envfile"; set +a
export BRIGHTWICK_HOME=${BRIGHTWICK_HOME:-$root/build/run-home}
"$build/brightwick" "$@"
