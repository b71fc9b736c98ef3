#!/bin/sh
# Runs tavix on <case>.in in a scratch directory and compares its whole console output with
# <case>.out byte for byte. Options for tavix, if any, stand in <case>.args, an exit status
# other than 0 in <case>.status.
# usage: run_session.sh <tavix> <case path without suffix> <scratch directory>
set -u
tavix=$1
case_path=$2
scratch=$3

rm -rf "$scratch" && mkdir -p "$scratch" || exit 2
args=""
if [ -f "$case_path.args" ]; then args=$(cat "$case_path.args"); fi
# shellcheck disable=SC2086
(cd "$scratch" && LC_ALL=C.UTF-8 "$tavix" $args < "$case_path.in" > output.txt 2> errors.txt)
status=$?
expected_status=0
if [ -f "$case_path.status" ]; then expected_status=$(cat "$case_path.status"); fi
if [ "$status" -ne "$expected_status" ]; then
    echo "tavix ended with status $status"
    cat "$scratch/errors.txt"
    exit 1
fi
if ! cmp -s "$case_path.out" "$scratch/output.txt"; then
    echo "output differs from $case_path.out:"
    diff "$case_path.out" "$scratch/output.txt" | head -40
    exit 1
fi
