#!/bin/sh
# Remakes the expected client files of the reference returns with a built
# script driver: each return entered, recalculated twice and saved (new/),
# then opened again, recalculated twice and saved (reopened/). The driver
# runs in each return's folder, its work folder, so the paths are relative.
# Run it only when a change of results is intended, and say why in the commit.
#   tests/data/reference_returns/make_expected.sh build/release/run/quillon-script
set -eu
driver=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/*.txt; do
    name=$(basename "$script" .txt)
    rm -rf "$here/$name"
    mkdir -p "$here/$name/new" "$here/$name/reopened"
    { cat "$script"
      printf 'recalc\nrecalc\nsave new/%s.95\n' "$name"
      printf 'open new/%s.95\nrecalc\nrecalc\nsave reopened/%s.95\n' "$name" "$name"
    } | (cd "$here/$name" && "$driver")
done
