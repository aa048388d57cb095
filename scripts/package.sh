#!/usr/bin/env bash
# Builds the Debian package build/tavelrix_<version>_<arch>.deb; install it with
#   sudo apt install ./build/tavelrix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
cpack -G DEB
ls -1 tavelrix_*.deb
