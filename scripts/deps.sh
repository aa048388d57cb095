#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when missing, and the
# packages named as arguments.
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config ccache qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libqt6sql6-sqlite
  qt6-translations-l10n libsqlite3-dev libgl1-mesa-dev fonts-dejavu-core fonts-liberation2
  fonts-anonymous-pro fonts-noto-color-emoji poppler-utils xvfb xauth xdotool imagemagick
  desktop-file-utils appstream dpkg-dev file clang-format man-db groff-base)
# Extra packages a script needs besides these (package.sh: lintian).
PACKAGES+=("$@")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
