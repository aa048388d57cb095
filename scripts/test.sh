#!/usr/bin/env bash
# Builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# The C++ files follow .clang-format; the files that differ are listed.
bash scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
# Tests write settings and files only under their own temporary folders.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cd build
ctest --output-on-failure -j"$(nproc)"
