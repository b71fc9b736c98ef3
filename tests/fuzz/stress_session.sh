#!/usr/bin/env bash
# A long session: a replay of 100 000 lines (exe with 0 rounds, two lines a round, stopped by
# a conditional command), then some thousands of typed commands of every kind. Prints the
# peak and current memory of tavix after start-up (and the functions once), after the replay
# and at the end, and fails
# when the peak grew by more than a few pages, code read in from the program and its libraries
# aside: all storage is fixed at start-up.
# usage: tests/fuzz/stress_session.sh <tavix> [typed commands] [allowed growth in kB]
set -uo pipefail
tavix=$(realpath "${1:?usage: stress_session.sh <tavix> [commands] [growth kB]}")
commands=${2:-5000}
allowed=${3:-64}
work=$(mktemp -d "${TMPDIR:-/tmp}/tavix-stress-XXXXXX")
trap 'exec 3>&- 2>/dev/null; [ -n "${STRESS_KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work" || exit 2
mkfifo typed
LC_ALL=C.UTF-8 "$tavix" result.txt log.txt < typed > console.out 2> errors.out &
pid=$!
exec 3> typed

memory() { # peak and current resident memory, and the part of it that is mapped files, kB
    awk '/^VmHWM/ {peak = $2} /^VmRSS/ {now = $2} /^RssFile/ {file = $2} END {print peak, now, file}' \
        "/proc/$pid/status"
}
# Sends a quoted marker and waits until tavix has shown it: everything before it is done.
settle() {
    echo "\"$1" >&3
    for _ in $(seq 1 600); do
        grep -q "$1" console.out 2>/dev/null && return 0
        sleep 0.1
    done
    echo "stress: tavix did not reach $1" >&2
    exit 1
}

# One typed command of each kind in turn, by the count i.
typed_command() {
    local i=$1
    case $((i % 20)) in
    0) echo "$i * 3.25 + sqrt($i)" ;;
    1) echo "put b | get b | b = b + 1" ;;
    2) echo "def $i + 1 | put c" ;;
    3) echo "delc 4" ;;
    4) echo "sin($i) + log($i) | put d" ;;
    5) echo "openr r$((i % 3)).txt | dispn | closer" ;;
    6) echo "openl l$((i % 3)).txt | 1/7 | closel" ;;
    7) printf 'scale\n%d\n' $((i % 51)) ;;
    8) echo "exe 1:3 | 2" ; echo "c" ;;
    9) echo "\"text $i | cr | dispn" ;;
    10) echo "savex all /w s.txt | openx s.txt | loadx 1 3 | delc 4-9 | closex" ;;
    11) echo "dispc | delc 4-9" ;;
    12) echo "memsize" ; echo "$((100 + i % 50))" ;;
    13) echo "2^$((i % 300)) | fact($((i % 170)))" ;;
    14) echo "atan($i) + exp(-$((i % 40)))" ;;
    15) echo "inf | disp a" ;;
    16) echo "x = $i | y = x * x | gtz y" ;;
    17) echo "round $((i % 60)) | rndup 3 | rnddw 2" ;;
    18) echo "dispsize" ; echo "$((8 * (1 + i % 50)))" ;;
    19) echo "!/3 | ! - 1" ;;
    esac >&3
}

settle started
# the functions once at the finest precision first: their fixed storage (the binary form's
# scratch) is touched as each is first used, which is no growth
printf 'scale\n50\n' >&3
for i in 20 24 33 34 36 39 40 44 53 54; do
    typed_command "$i"
done
printf 'scale\n8\n' >&3
settle warmed
read -r start_peak start_now start_file < <(memory)

# the replay: a counts down by one a line
printf '100000 | put a\ndef gtz a | a - 1 | put a\nexe 1:2 | 0\nc\na\n' >&3
settle replayed
if ! grep -q '＝ -1\.0000' console.out; then
    echo "stress: the replay did not count a down to -1" >&2
    exit 1
fi
printf 'delc 1\n' >&3
read -r replay_peak replay_now replay_file < <(memory)

# typed commands of every kind, cycling; three functions stay stored for exe
printf 'def 1.5 * 2\ndef "stored two\ndef put e | e + 1\n' >&3
for i in $(seq 1 "$commands"); do
    typed_command "$i"
done
settle typed
read -r end_peak end_now end_file < <(memory)
echo "end" >&3
exec 3>&-
wait "$pid"
status=$?

lines=$(grep -c "" log.txt)
echo "stress: tavix ended with status $status; log file $lines lines"
echo "stress: after start-up and the functions once: peak $start_peak kB, resident $start_now kB, files $start_file kB"
echo "stress: after the replay of 100000 lines: peak $replay_peak kB, resident $replay_now kB, files $replay_file kB"
echo "stress: after $commands typed commands: peak $end_peak kB, resident $end_now kB, files $end_file kB"
# Pages of the program's and the libraries' code read in as they are first used are no
# storage of the run: the growth counted is that of the rest.
growth=$((end_peak - start_peak - (end_file - start_file)))
if [ "$status" != 0 ] || [ "$growth" -gt "$allowed" ]; then
    echo "stress: FAILED (peak grew by $growth kB, allowed $allowed)"
    exit 1
fi
echo "stress: memory flat (peak grew by $growth kB)"
