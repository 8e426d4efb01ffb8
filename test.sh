#!/usr/bin/env bash
# Sets up, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs them all, then runs every fuzz target for 15 seconds on its corpus.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan "$@"
./fuzz.sh 15
