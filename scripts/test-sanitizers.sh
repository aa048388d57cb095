#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitizers/ and runs the whole suite there: any memory error, leak or undefined behaviour
# fails the test that met it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
LAUNCHER=()
command -v ccache > /dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-sanitizers -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > build-sanitizers.log 2>&1 ||
  { cat build-sanitizers.log; exit 1; }
echo "Building with the sanitizers (build-sanitizers.log)..."
cmake --build build-sanitizers -j"$(nproc)" >> build-sanitizers.log 2>&1 || { tail -60 build-sanitizers.log; exit 1; }
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
# Leaks are reported at exit; Qt's own one-time allocations are not ours.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-sanitizers
ctest --output-on-failure -j"$(nproc)"
