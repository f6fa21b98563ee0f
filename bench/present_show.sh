#!/usr/bin/env bash
# The presenter on real time: a show of 20 timed slides of 3840 x 2160 24-bit pictures at 0.5 s
# each under SDL's dummy video driver, and how long each slide really stays beyond its nominal
# time (from the show's own trace: one draw to the next); then the peak memory of the same show
# with 20 and with 200 slides, which must not grow with the number of slides.
# Usage: bench/present_show.sh [BUILD_DIR]   (builds `present` and the generator when missing)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

build_dir="${1:-${MARQUELLE_BUILD_DIR:-$root/build}}"
if [ ! -x "$build_dir/bin/present" ] || [ ! -x "$build_dir/bench/MakePresentBenchShow" ]; then
    configure_and_build "$build_dir" >/dev/null
fi
build_dir="$(cd "$build_dir" && pwd)"
present="$build_dir/bin/present"
generator="$build_dir/bench/MakePresentBenchShow"

work="$(mktemp -d "${TMPDIR:-/tmp}/present-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fresh_runtime_dir
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

nominal_ms=500
"$generator" "$work" $((nominal_ms / 100)) 20 200

# Runs one show unattended (Space pressed 100 ms after it is armed; the sound back end's
# complaints about a missing audio device kept aside); prints the peak resident set size in KiB.
run_show() {
    local slides="$1"
    local errors="$work/present-$slides.err"
    if ! (cd "$work" && /usr/bin/time -v -o "time-$slides.txt" \
        "$present" "show-$slides.PRS" --trace "trace-$slides.jsonl" --press-after 100) \
        >/dev/null 2>"$errors"; then
        cat "$errors" >&2
        return 1
    fi
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time-$slides.txt"
}

# From a trace: each slide's stay (its draw to the next draw, or to the black after the last)
# beyond the nominal time, as "median worst" in ms.
overshoot() {
    awk -v nominal="$nominal_ms" '
        function field(name,   pattern) {
            pattern = "\"" name "\":[-0-9]+"
            if (match($0, pattern)) { return substr($0, RSTART + length(name) + 3, RLENGTH - length(name) - 3) + 0 }
            return -1
        }
        /"event":"draw"/ { times[count++] = field("t_ms") }
        /"event":"black"/ && !ended { times[count++] = field("t_ms"); ended = 1 }
        END {
            for (i = 0; i + 1 < count; i++) { stays[i] = times[i + 1] - times[i] - nominal }
            n = count - 1
            for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (stays[j] < stays[i]) { t = stays[i]; stays[i] = stays[j]; stays[j] = t }
            median = n % 2 ? stays[(n - 1) / 2] : (stays[n / 2 - 1] + stays[n / 2]) / 2
            printf "%d slides: beyond the nominal %d ms, median %s ms, worst %s ms\n", n, nominal, median, stays[n - 1]
        }' "$1"
}

peak_20="$(run_show 20)"
overshoot "$work/trace-20.jsonl"
peak_200="$(run_show 200)"
echo "peak resident memory: 20 slides ${peak_20} KiB, 200 slides ${peak_200} KiB"
awk -v small="$peak_20" -v large="$peak_200" 'BEGIN {
    growth = (large - small) / small * 100
    printf "growth from 20 to 200 slides: %.1f %%\n", growth
    exit (growth > 10) }' || { echo "peak memory grows with the number of slides" >&2; exit 1; }
