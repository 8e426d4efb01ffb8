#!/usr/bin/env bash
# Sets up, checks that every C++ source is laid out as .clang-format says,
# builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer (a
# warning is an error), runs them all, runs every fuzz target for 15
# seconds on its corpus, then clang-tidy on the program's sources that the
# last commit changed (.ci/tidy_changed.sh).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
if [ -d .git ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
fi
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan "$@"
./fuzz.sh 15
.ci/tidy_changed.sh
