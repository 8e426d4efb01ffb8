#!/bin/sh
# Remakes the expected client files of the reference returns with a built
# script driver: each return entered, recalculated twice and saved (new/),
# then opened again, recalculated twice and saved (reopened/). Run it only
# when a change of results is intended, and say why in the commit.
#   tests/data/reference_returns/make_expected.sh build/release/run/quillon-script
set -eu
driver=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/*.txt; do
    name=$(basename "$script" .txt)
    rm -rf "$here/$name"
    mkdir -p "$here/$name/new" "$here/$name/reopened"
    { cat "$script"
      printf 'recalc\nrecalc\nsave %s/new/%s.95\n' "$here/$name" "$name"
      printf 'open %s/new/%s.95\nrecalc\nrecalc\nsave %s/reopened/%s.95\n' "$here/$name" "$name" "$here/$name" "$name"
    } | (cd "$(dirname "$driver")" && "$driver")
done
