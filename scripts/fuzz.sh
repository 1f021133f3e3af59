#!/usr/bin/env bash
# Coverage-guided fuzzing of every reader of outside input with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
# Each target runs in parallel with the others; new inputs it finds go to
# build-fuzz/corpus/<target> (the committed seeds stay as they are), findings
# to build-fuzz/findings/<target>. Exits non-zero when a target found anything.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/install-deps.sh clang libclang-rt-dev

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVN_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz --parallel

targets=(graphstring graph6 edgelist graphfile problemtext constant loaderlines)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  (
    cd "build-fuzz/findings/$t"
    "../../tests/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -max_len=8192 -timeout=30 \
      -dict="../../../tests/fuzz/$t.dict" -artifact_prefix="./" \
      "../../corpus/$t" "../../../tests/fuzz/corpus/$t" >"../../fuzz-$t.log" 2>&1
  ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for t in "${targets[@]}"; do
  log="build-fuzz/fuzz-$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  # Crashes, leaks, hangs and memory blow-ups are findings; slow units are
  # listed apart (on a loaded machine any input can pass the slow mark).
  found=$(find "build-fuzz/findings/$t" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' | wc -l)
  slow=$(find "build-fuzz/findings/$t" -name 'slow-unit-*' | wc -l)
  printf '%-12s executions %-10s coverage %-6s features %-6s findings %s (slow units %s)\n' \
    "$t" "$execs" "$cov" "$ft" "$found" "$slow"
  [ "$found" -eq 0 ] || status=1
  grep -q 'contract broken\|ERROR: AddressSanitizer\|runtime error' "$log" && status=1
done
exit $status
