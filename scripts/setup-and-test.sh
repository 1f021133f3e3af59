#!/usr/bin/env bash
# Fresh Debian machine to a tested build: installs what is missing, builds
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Exits non-zero on any failure.
# QVN_JOBS sets how many compilers and tests run at once (one per processor
# by default).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QVN_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "QVN_JOBS must be a positive whole number, not '$jobs'" >&2
  exit 2
fi
scripts/install-deps.sh
# -g1 keeps the file and line of every frame a sanitizer reports, inlined ones
# too, and compiles a quarter faster than -g, whose local variables only a
# debugger reads.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DQVN_SANITIZE=ON
cmake --build build-test --parallel "$jobs"
# The leak checker of this toolchain can crash scanning the dynamic TLS that
# the printer plugin's libraries (CUPS, GnuTLS) leave behind; it skips it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-test
ctest --output-on-failure --parallel "$jobs" --timeout 900
