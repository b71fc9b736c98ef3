#!/usr/bin/env bash
# Runs every typed session under valgrind's memcheck and fails on any error or leak.
# usage: tests/fuzz/valgrind_sessions.sh <tavix executable> [scratch directory]
set -uo pipefail
tavix=$(realpath "${1:?usage: valgrind_sessions.sh <tavix> [scratch]}")
here=$(cd "$(dirname "$0")" && pwd)
sessions=$(cd "$here/../sessions" && pwd)
scratch=$(realpath -m "${2:-${TMPDIR:-/tmp}/tavix-valgrind}")
failed=0
count=0
for input in "$sessions"/*.in; do
    name=$(basename "$input" .in)
    dir=$scratch/$name
    rm -rf "$dir" && mkdir -p "$dir"
    args=""
    [ -f "$sessions/$name.args" ] && args=$(cat "$sessions/$name.args")
    # shellcheck disable=SC2086
    (cd "$dir" && LC_ALL=C.UTF-8 valgrind -q --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect --log-file=valgrind.txt \
        "$tavix" $args < "$input" > output.txt 2> errors.txt)
    status=$?
    count=$((count + 1))
    if [ $status = 99 ] || [ -s "$dir/valgrind.txt" ]; then
        echo "memcheck: $name"
        head -40 "$dir/valgrind.txt"
        failed=1
    fi
done
echo "memcheck: $count sessions, $([ $failed = 0 ] && echo clean || echo FAILED)"
exit $failed
