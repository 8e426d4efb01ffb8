#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on
# its seed corpus (fuzz/corpus/<name>/). Seconds per target: $1 (default 20).
# The targets run side by side, as many at once as there are cores (at most
# eight, each bounded to 2 GB), so the stage takes about one target's time
# per eight targets however many there are.
set -euo pipefail
cd "$(dirname "$0")"
seconds="${1:-20}"
./setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

run_one() {
  local exe="$1" seconds="$2"
  local name seeds work
  name="$(basename "$exe")"
  seeds="fuzz/corpus/${name#fuzz_}"
  work="$(mktemp -d)"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  if "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$work" >"$work.log" 2>&1; then
    echo "== $name (${seconds}s): passed"
    rm -rf "$work" "$work.log"
  else
    echo "FAILED: $name"; tail -n 60 "$work.log"
    rm -rf "$work" "$work.log"
    return 1
  fi
}
export -f run_one

jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
status=0
find build/fuzz/fuzz -maxdepth 1 -name 'fuzz_*' -type f -perm -u+x -print0 | sort -z |
  xargs -0 -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds" || status=1
exit $status
