#!/usr/bin/env bash
# Key sessions (key_fuzzer) into a tavix at a pseudo-terminal, best the sanitizer build: first
# the kept regression inputs (tests/fuzz/regressions/keys/), then random sessions with seeds
# from the first for the given seconds, some at once. A finding is a session after which tavix
# died of a signal not sent to end it, a sanitizer reported or tavix hung; it is kept in the
# findings folder as seed-N.keys, which `key_fuzzer replay <tavix> FILE` replays, with
# seed-N.report beside it (the evidence, standard error, the end of the screen), for
# tests/fuzz/regressions/keys/ once mended. Prints the sessions, the key writes, the window
# changes, the signals and the findings; exits 1 when there is any.
# usage: tests/fuzz/run_keys.sh <seconds> <tavix> <key_fuzzer> [parallel] [findings directory]
#        [first seed]
set -uo pipefail
seconds=${1:?usage: run_keys.sh <seconds> <tavix> <key_fuzzer> [parallel] [findings] [seed]}
tavix=$(realpath "${2:?tavix}")
fuzzer=$(realpath "${3:?key_fuzzer}")
parallel=${4:-2}
findings=$(realpath -m "${5:-$(dirname "$tavix")/key-findings}")
first_seed=${6:-$(date +%s)}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$findings"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavix-keys-run-XXXXXX")
trap 'rm -rf "$work"' EXIT

regressions=0
if ! "$fuzzer" replay "$tavix" "$here/regressions/keys" > "$work/regressions.log" 2>&1; then
    regressions=1
    cp "$work/regressions.log" "$findings/regressions.log"
    echo "keys: a kept regression input is a finding again (regressions.log)" >&2
fi

# One worker: sessions with seeds first + w, first + w + parallel, ... until the time is up.
worker() {
    local seed=$((first_seed + $1)) end=$2
    while [ "$(date +%s)" -lt "$end" ]; do
        "$fuzzer" run "$tavix" "$seed" "$findings" >> "$work/sessions-$1"
        [ $? -gt 1 ] && { echo "key_fuzzer failed" >&2; exit 2; }
        seed=$((seed + parallel))
    done
}

end=$(($(date +%s) + seconds))
for w in $(seq 0 $((parallel - 1))); do worker "$w" "$end" & done
wait
# the findings, and the runs that ended with a failure status after all (not counted)
grep -v ': exit 0: ok$\|: signal [A-Z]*: ok$' "$work"/sessions-* 2>/dev/null | sed 's/^[^:]*://' >&2
read -r sessions writes resizes signals found < <(cat "$work"/sessions-* | awk '
    {s++; w += $3; r += $5; g += $7; if ($NF != "ok") f++}
    END {print s + 0, w + 0, r + 0, g + 0, f + 0}')
printf 'sessions %s  key writes %s  window changes %s  signals %s  findings %s  (seeds from %s)\n' \
    "$sessions" "$writes" "$resizes" "$signals" "$found" "$first_seed"
[ "$found" = 0 ] && [ $regressions = 0 ]
