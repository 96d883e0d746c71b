#!/usr/bin/env bash
# Prepares the font folder of bench_moments_first_screen: the Noto families of Debian's font
# packages (about 2,400 faces with the system's), unpacked into $BUILD_DIR/bench-fonts beside a
# fontconfig file that names that folder after the system's own configuration, and its cache
# built, so a bench run sees a desktop with many fonts without installing them.
#
#   bench/prepare-fonts.sh            # into build/bench-fonts
#   BUILD_DIR=build-x bench/prepare-fonts.sh
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
target="$build/bench-fonts"
packages=(fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra)

mkdir -p "$build"
work="$(mktemp -d "$build/bench-fonts.XXXXXX")"
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download "${packages[@]}")
mkdir -p "$work/fonts"
for deb in "$work"/*.deb; do
    dpkg-deb -x "$deb" "$work/fonts"
done
rm -f "$work"/*.deb
mkdir -p "$work/cache"
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$target/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$target/fonts/usr/share/fonts</dir>
</fontconfig>
EOF
rm -rf "$target"
mv "$work" "$target"
trap - EXIT
chmod 755 "$target"
FONTCONFIG_FILE="$target/fonts.conf" fc-cache "$target/fonts/usr/share/fonts"
echo "faces visible with FONTCONFIG_FILE=$target/fonts.conf: $(FONTCONFIG_FILE="$target/fonts.conf" fc-list | wc -l)"
