#!/usr/bin/env bash
# Fails when a C++ source differs from the layout of the checked-in .clang-format.
# tools/check_format.sh --fix rewrites the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                                  'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h')
if [ "${1:-}" = --fix ]; then
    "$format" -i --style=file "${files[@]}"
else
    "$format" --dry-run --Werror --style=file "${files[@]}"
fi
