#!/bin/sh
# Link-level check of the layering: no layer's library leaves undefined a
# symbol that only a layer it may not use defines. Arguments are
# LAYER=ARCHIVE=ALLOWED,ALLOWED,... (from cmake/Layers.cmake) and the stamp
# file to touch when every layer passes.
set -eu
stamp=$1
shift
defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
for spec in "$@"; do
  layer=${spec%%=*}
  rest=${spec#*=}
  archive=${rest%%=*}
  nm -g --defined-only "$archive" 2>/dev/null |
    awk -v layer="$layer" 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3, layer }' >>"$defined"
done
status=0
for spec in "$@"; do
  layer=${spec%%=*}
  rest=${spec#*=}
  archive=${rest%%=*}
  allowed=${rest#*=}
  offences=$(nm -u "$archive" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u |
    awk -v layer="$layer" -v allowed=",$allowed," -v table="$defined" '
      BEGIN { while ((getline line < table) > 0) { split(line, f, " "); owner[f[1]] = f[2] } }
      ($1 in owner) && owner[$1] != layer && index(allowed, "," owner[$1] ",") == 0 {
        print "  " layer " calls " owner[$1] ": " $1 }')
  if [ -n "$offences" ]; then
    echo "Calls against the layer order (cmake/Layers.cmake):"
    echo "$offences" | c++filt
    status=1
  fi
done
[ "$status" -eq 0 ] && touch "$stamp"
exit "$status"
