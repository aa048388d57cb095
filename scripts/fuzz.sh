#!/usr/bin/env bash
# Fuzzes the parsers we wrote ourselves with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, then adds the inputs that reached new code to the corpus kept in
# tests/fuzz/corpus/<target>/ (the CTest tests fuzz_<target> replay it in every build).
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]      (default 600 s, every target)
# A finding stops the script with the input libFuzzer saved (crash-*, leak-*) in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang
SECONDS_PER_TARGET="${1:-600}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=($(ls tests/fuzz/corpus))
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELRIX_TESTS=OFF \
  -DTAVELRIX_FUZZ=ON > build-fuzz.log 2>&1 || { cat build-fuzz.log; exit 1; }
cmake --build build-fuzz -j"$(nproc)" --target "${TARGETS[@]/#/fuzz_}" >> build-fuzz.log 2>&1 ||
  { tail -40 build-fuzz.log; exit 1; }
mkdir -p build-fuzz/findings
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in "${TARGETS[@]}"; do
  work="build-fuzz/work/$t"
  mkdir -p "$work"
  echo "== $t: ${SECONDS_PER_TARGET} s"
  set +e
  (cd build-fuzz/findings && "../fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 \
    -timeout=10 -rss_limit_mb=2048 "../work/$t" "../../tests/fuzz/corpus/$t") 2>&1 |
    tee "build-fuzz/$t.log" | grep -E '^#[0-9]+ +(INITED|DONE)|stat::number_of_executed_units|ERROR|SUMMARY'
  status=("${PIPESTATUS[@]}")
  set -e
  [ "${status[0]}" -eq 0 ] || { echo "$t: finding, see build-fuzz/$t.log and build-fuzz/findings/" >&2; exit 1; }
  # Only the inputs that reach new code join the kept corpus.
  "build-fuzz/fuzz_$t" -merge=1 "tests/fuzz/corpus/$t" "$work" > /dev/null 2>&1
done
