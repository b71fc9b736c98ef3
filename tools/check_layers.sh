#!/usr/bin/env bash
# Fails when a source folder includes a folder of its own layer or of a layer above it.
# The layers, lowest first; folders of one layer may not include each other, so no two
# folders can include each other either. renop (arith) and platform share the lowest layer:
# renop includes no other folder.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A layer=(
    [platform]=0 [arith]=0 [funcs]=2 [expr]=3 [session]=4 [macros]=5 [help]=5 [shell]=6
)

status=0
for dir in */; do
    dir=${dir%/}
    if [ -z "${layer[$dir]+set}" ]; then
        echo "check_layers: src/$dir is in no layer" >&2
        status=1
        continue
    fi
    while IFS=: read -r file line include; do
        target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$include")
        [ "$target" = "$dir" ] && continue
        if [ -z "${layer[$target]+set}" ] || [ "${layer[$target]}" -ge "${layer[$dir]}" ]; then
            echo "check_layers: $file:$line includes $target/ from $dir/" >&2
            status=1
        fi
    done < <(grep -Hn -E '^#include "[^/"]+/' "$dir"/*.h "$dir"/*.cpp 2>/dev/null || true)
done
exit $status
