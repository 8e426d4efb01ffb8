#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on the program's C++ sources
# (not the tests, benchmarks or fuzz targets) that the last commit changed
# against its first parent: each changed .cpp, and for a changed header the
# .cpp of the same name beside it (whose run checks the header too). A clone with one commit has nothing to compare and checks
# nothing. Needs build/asan/compile_commands.json (run after the test build).
# Exit status 1 when clang-tidy reports a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ] || [ ! -f build/asan/compile_commands.json ] || ! git rev-parse -q --verify HEAD~1 >/dev/null; then
  echo "clang-tidy: nothing to check"
  exit 0
fi
files=()
while IFS= read -r path; do
  case "$path" in tests/* | bench/* | fuzz/*) continue ;; esac
  source="$path"
  [ "${source%.h}" != "$source" ] && source="${source%.h}.cpp"
  if [ -f "$source" ] && grep -qF "\"file\": \"$PWD/$source\"" build/asan/compile_commands.json; then
    files+=("$source")
  fi
done < <(git diff --name-only --diff-filter=AMR HEAD~1 HEAD -- '*.cpp' '*.h' | sort -u)
if [ ${#files[@]} -eq 0 ]; then
  echo "clang-tidy: no changed C++ source"
  exit 0
fi
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)
echo "clang-tidy: ${#files[@]} changed source(s)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" "$tidy" -p build/asan --quiet >"$log" 2>/dev/null || true
if grep -qE '(warning|error): ' "$log"; then
  cat "$log"
  echo "clang-tidy: warnings in the changed sources"
  exit 1
fi
echo "clang-tidy: clean"
