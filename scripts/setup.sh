#!/usr/bin/env bash
# Installs the Debian packages Tunora needs to build, test and run, when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
  qt6-translations-l10n
  libqt6svg6 libpcre2-dev pcre2-utils libplist-dev libexpat1-dev libsimdjson-dev zlib1g-dev
  libavformat-dev libavcodec-dev libavutil-dev ffmpeg
  mplayer streamripper lame openssl
  xvfb xauth openbox desktop-file-utils
  appstream man-db dpkg-dev file lintian
  dbus-daemon
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
