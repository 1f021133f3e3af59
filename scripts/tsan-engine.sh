#!/usr/bin/env bash
# ThreadSanitizer run of the search engine's tests (Pareto set, search
# threads, job manager with up to 16 threads). Exits non-zero on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DQVN_TSAN=ON \
  -DQVN_BUILD_BENCH=OFF
cmake --build build-tsan --parallel 4 --target tst_optimalsolutions tst_optimizer tst_optmanager
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
export QT_QPA_PLATFORM=offscreen
for t in tst_optimalsolutions tst_optimizer tst_optmanager; do
  echo "== $t"
  home=$(mktemp -d)
  HOME="$home" XDG_CONFIG_HOME="$home/config" ./build-tsan/tests/$t
  rm -rf "$home"
done
