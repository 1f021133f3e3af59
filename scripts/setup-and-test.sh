#!/usr/bin/env bash
# Fresh Debian machine to a tested build: installs what is missing, builds
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DQVN_SANITIZE=ON
cmake --build build-test --parallel
# The leak checker of this toolchain can crash scanning the dynamic TLS that
# the printer plugin's libraries (CUPS, GnuTLS) leave behind; it skips it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-test
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
