#!/usr/bin/env bash
# Fresh Debian machine to a running program: installs what is missing,
# builds in release mode and starts quelvan.
# QVN_JOBS sets how many compilers run at once (one per processor by default).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QVN_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "QVN_JOBS must be a positive whole number, not '$jobs'" >&2
  exit 2
fi
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVN_BUILD_TESTS=OFF
cmake --build build --parallel "$jobs"
exec ./build/quelvan
