#!/usr/bin/env bash
# Fresh Debian machine to a running program: installs what is missing,
# builds in release mode and starts quelvan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVN_BUILD_TESTS=OFF
cmake --build build --parallel
exec ./build/quelvan
