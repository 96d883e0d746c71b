#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need (only what is missing).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
packages=$(grep -v '^#' "$here/packages.txt" | tr '\n' ' ')
if [ -n "${BRIGHTWICK_EXTRA_PACKAGES:-}" ]; then packages="$packages $BRIGHTWICK_EXTRA_PACKAGES"; fi
missing=()
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "${BRIGHTWICK_FORCE_APT_UPDATE:-}" = 1 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  [ ${#missing[@]} -gt 0 ] && DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
exit 0
