#!/usr/bin/env bash
# Random whole sessions (session_generator) piped into a tavix, best the sanitizer build, for
# the given seconds, each session with a time limit. A finding is a session that hangs (the
# limit), ends with a status other than 0, or makes a sanitizer report; its input and output
# are kept, with a command that replays it in a scratch folder (replay) and the input as a
# regression input of the session fuzz target (its first byte chooses the encoding and the
# three start-up files), for tests/fuzz/regressions/session/ once mended. Prints the sessions, the lines typed and the findings; exits 1 when there is
# any.
# usage: tests/fuzz/run_sessions.sh <seconds> <tavix> <session_generator> [parallel]
#        [findings directory] [first seed]
set -uo pipefail
seconds=${1:?usage: run_sessions.sh <seconds> <tavix> <generator> [parallel] [findings] [seed]}
tavix=$(realpath "${2:?tavix}")
generator=$(realpath "${3:?session_generator}")
parallel=${4:-2}
findings=$(realpath -m "${5:-$(dirname "$tavix")/session-findings}")
first_seed=${6:-$(date +%s)}
limit=${SESSION_TIME_LIMIT:-30}
constants=$(dirname "$tavix")/renopnum.cn2
mkdir -p "$findings"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavix-sessions-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One worker: sessions with seeds first, first + parallel, ... until the time is up. Writes
# "sessions lines findings" into its tally.
worker() {
    local w=$1 end=$2 dir=$work/w$1 seed=$((first_seed + $1)) sessions=0 lines=0 found=0
    mkdir -p "$dir"
    while [ "$(date +%s)" -lt "$end" ]; do
        rm -rf "$dir/run" && mkdir -p "$dir/run/sub" && mkfifo "$dir/run/fifo"
        [ -f "$constants" ] && cp "$constants" "$dir/run/"
        "$generator" "$seed" > "$dir/run/typed.in" || { echo "generator failed" >&2; exit 2; }
        local encoding=utf8
        [ $((seed % 3)) = 0 ] && encoding=sjis
        (cd "$dir/run" && ASAN_OPTIONS=detect_leaks=1 LC_ALL=C.UTF-8 timeout -k 5 "$limit" \
            "$tavix" --encoding=$encoding r0.txt l0.log f0.txt < typed.in > console.out 2> errors.out)
        local status=$?
        sessions=$((sessions + 1))
        lines=$((lines + $(wc -l < "$dir/run/typed.in")))
        if [ $status != 0 ] || grep -q 'Sanitizer\|runtime error' "$dir/run/errors.out"; then
            found=$((found + 1))
            local kept=$findings/seed-$seed
            mkdir -p "$kept"
            cp "$dir/run/typed.in" "$dir/run/console.out" "$dir/run/errors.out" "$kept"/
            echo "status $status encoding $encoding" > "$kept/status"
            { if [ $encoding = sjis ]; then printf '\7'; else printf '\6'; fi
              cat "$dir/run/typed.in"; } > "$kept/regression"
            echo "sessions: finding, seed $seed, status $status (124: over ${limit} s)" >&2
            # the same run in a fresh scratch folder, which keeps its files out of the tree
            { echo "cd \"\$(mktemp -d)\" && mkdir sub && mkfifo fifo && cp \"$constants\" . &&"
              echo "    \"$tavix\" --encoding=$encoding r0.txt l0.log f0.txt < \"$kept/typed.in\""
            } > "$kept/replay"
        fi
        seed=$((seed + parallel))
    done
    echo "$sessions $lines $found" > "$work/tally-$w"
}

end=$(($(date +%s) + seconds))
for w in $(seq 0 $((parallel - 1))); do worker "$w" "$end" & done
wait
read -r sessions lines found < <(cat "$work"/tally-* | awk '{s += $1; l += $2; f += $3}
    END {print s, l, f}')
printf 'sessions %s  lines %s  findings %s  (seeds from %s, limit %s s each)\n' \
    "$sessions" "$lines" "$found" "$first_seed" "$limit"
[ "$found" = 0 ]
