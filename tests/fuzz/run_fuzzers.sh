#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds, after replaying its
# kept regression inputs. Prints per target the executions and the findings (crashes, hangs,
# sanitizer reports, GMP disagreements); exits 1 when there is any. A hang is a command that
# runs longer than the harness allows (fuzz_support.h): the harness aborts and the input is
# kept like a crash. Once mended, keep each finding under tests/fuzz/regressions/<target>/.
# usage: tests/fuzz/run_fuzzers.sh <seconds> [parallel targets] [build directory]
# FUZZ_BUILD_JOBS limits the parallel compilations (all cores otherwise).
set -uo pipefail
seconds=${1:?usage: run_fuzzers.sh <seconds> [parallel] [build dir]}
parallel=${2:-2}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${3:-$root/build-fuzz}")
targets="session from_text arith expr constants deffile"

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIX_FUZZ=ON -DTAVIX_BENCH=OFF >/dev/null || exit 2
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target fuzzers >/dev/null || exit 2

# Seeds: the kept ones, the typed sessions, their lines as expressions, the constants file
# whole and cut short.
make_seeds() {
    local t=$1 dir=$build/fuzz-corpus/$1
    mkdir -p "$dir"
    [ -d "$here/seeds/$t" ] && cp "$here/seeds/$t"/* "$dir"/ 2>/dev/null
    [ -d "$here/regressions/$t" ] && cp "$here/regressions/$t"/* "$dir"/ 2>/dev/null
    case $t in
    session)
        for f in "$root"/tests/sessions/*.in; do
            name=$(basename "$f" .in)
            { printf '\0'; cat "$f"; } > "$dir/utf8-$name"
            { printf '\1'; cat "$f"; } > "$dir/sjis-$name"
            { printf '\6'; cat "$f"; } > "$dir/files-$name"
        done ;;
    expr)
        i=0
        cat "$root"/tests/sessions/*.in | grep -av '^ *$' | sort -u | head -400 |
        while IFS= read -r line; do
            i=$((i + 1)); printf '\10%s' "$line" > "$dir/line-$i"
        done ;;
    constants)
        cn2=$build/src/shell/renopnum.cn2
        { printf '\10'; cat "$cn2"; } > "$dir/whole"
        { printf '\62'; cat "$cn2"; } > "$dir/whole-50"
        { printf '\10'; head -c 300 "$cn2"; } > "$dir/cut" ;;
    deffile)
        for f in "$root"/tests/sessions/*.in; do
            { echo; cat "$f"; } > "$dir/all-$(basename "$f" .in)"
        done ;;
    esac
}

run_one() {
    local t=$1 exe=$build/tests/fuzz/fuzz_$1 findings=$build/fuzz-findings/$1
    local log=$build/fuzz-logs/$1.log
    mkdir -p "$findings" "$build/fuzz-logs"
    rm -f "$findings"/*
    local status=0
    # libFuzzer's own limit stands above the harness's 30 s watch (fuzz_support.h), which
    # names a hang; the longest right command runs some ten seconds under this build, so a
    # unit is reported as slow only past that limit too.
    local limit=60
    if [ -d "$here/regressions/$t" ] && ls "$here/regressions/$t"/* >/dev/null 2>&1; then
        "$exe" -runs=1 -timeout=$limit "$here/regressions/$t"/* > "$log.regressions" 2>&1 || status=1
        [ $status = 0 ] || cp "$log.regressions" "$findings/regression-failed.log"
    fi
    "$exe" -max_total_time="$seconds" -timeout=$limit -report_slow_units=$limit -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$build/fuzz-corpus/$t" > "$log" 2>&1
}

for t in $targets; do make_seeds "$t"; done
running=0
for t in $targets; do
    run_one "$t" &
    running=$((running + 1))
    if [ $running -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait

failed=0
printf '%-10s %12s %8s %9s  %s\n' target executions seconds findings files
for t in $targets; do
    log=$build/fuzz-logs/$t.log
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')
    time=$(grep -o 'Done [0-9]* runs in [0-9]*' "$log" | grep -o '[0-9]*$')
    found=$(find "$build/fuzz-findings/$t" -type f | wc -l)
    # a report whose input could not be written still counts
    if [ "$found" = 0 ] && grep -q '^SUMMARY: \|ERROR: libFuzzer' "$log"; then found=1; fi
    [ "$found" = 0 ] || failed=1
    printf '%-10s %12s %8s %9s  %s\n' "$t" "${runs:-?}" "${time:-?}" "$found" \
        "$(ls "$build/fuzz-findings/$t" | tr '\n' ' ')"
done
exit $failed
