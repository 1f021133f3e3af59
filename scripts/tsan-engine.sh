#!/usr/bin/env bash
# ThreadSanitizer run of the tests of the search engine, the graph loader,
# the analyst stacks' loads and the print's layout (Pareto set, search
# threads, job manager with up to 16 threads, loader list and loads, tables
# rebuilt from loaded graph files and on the workers, a layout halted wherever it is,
# the messages of every thread while the window's thread watches the display).
# Runs every test program and exits non-zero when any of them fails or draws a
# report.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=(tst_optimalsolutions tst_optimizer tst_optmanager tst_dataloaderlist tst_dataloader tst_analystfiles tst_analystbuild tst_tablebuild
  tst_analystwidget tst_printend tst_exitstops)
scripts/install-deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DQVN_TSAN=ON \
  -DQVN_SANITIZE=OFF -DQVN_BUILD_BENCH=OFF
cmake --build build-tsan --parallel 4 --target "${tests[@]}"
# Not ignore_noninstrumented_modules=1: with this runtime it also ignores a
# QThread::create body, which runs inside libstdc++'s call_once, so races
# there would go unreported.
export TSAN_OPTIONS="halt_on_error=0:exitcode=66:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
export QT_QPA_PLATFORM=offscreen
# A test function may take as long as under ctest: beside busy processes one
# passed Qt Test's own 300 s and was ended as hung.
export QTEST_FUNCTION_TIMEOUT=900000
failed=()
for t in "${tests[@]}"; do
  echo "== $t"
  home=$(mktemp -d)
  mkdir -m 700 "$home/runtime"
  rc=0
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" QVN_TEST_DATA="$PWD/tests/data" ./build-tsan/tests/$t || rc=$?
  rm -rf "$home"
  if [ "$rc" -ne 0 ]; then
    echo "== $t exited with $rc"
    failed+=("$t")
  fi
done
if [ "${#failed[@]}" -ne 0 ]; then
  echo "ThreadSanitizer run failed: ${failed[*]}"
  exit 1
fi
echo "ThreadSanitizer run clean"
