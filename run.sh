#!/usr/bin/env bash
# Sets up, builds the program (release) and starts it in its built tree.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
cd build/release/run
exec ./quillon "$@"
