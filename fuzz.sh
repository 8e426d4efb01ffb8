#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on
# its seed corpus (fuzz/corpus/<name>/). Seconds per target: $1 (default 20).
set -euo pipefail
cd "$(dirname "$0")"
seconds="${1:-20}"
./setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
status=0
for exe in build/fuzz/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name="$(basename "$exe")"
  seeds="fuzz/corpus/${name#fuzz_}"
  work="$(mktemp -d)"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  echo "== $name (${seconds}s)"
  if ! "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$work" >"$work.log" 2>&1; then
    echo "FAILED: $name"; tail -n 60 "$work.log"; status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
