#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The presenter on a real X server (Xvfb at 1920 x 1080 unless DISPLAY is already set) and real
# time, measured from the show's own trace:
#   - slide change: from a slide's time running out (its "advance") to the next picture on the
#     screen (its "draw"), median and worst, for 20 timed slides at 0.5 s of 3840 x 2160 24-bit
#     BMP, the same as PNG, and 1024 x 768 8-bit BMP pictures, centred and fitted;
#   - how late a 100-slide show of 4K BMP pictures ends against its nominal length;
#   - launch to first picture: from starting `present` to the first "draw" (the first Space is
#     pressed as soon as it is armed);
#   - peak resident memory of each 20-slide show, and of a 200-slide one, which must not grow
#     with the number of slides;
#   - side by side with feh on the same pictures (fitted, full screen, 0.5 s a slide): `--version`
#     peak memory and processor time, each fitted show's peak memory, the first picture after
#     launch and the mean slide change, both programs' figures, their ratio and the goal.
#     feh writes no trace: its first picture is when its window appears (polled), and its slide
#     change the mean over the run, (wall time - first picture - 20 x 0.5 s) / 19; present's mean
#     is taken from its trace the same way.
# SDL_RENDER_DRIVER, when set, picks the renderer (opengl, software...); BENCH_RUNS sets how many
# times each 20-slide show and the launch are measured (3; medians are reported).
# Usage: bench/present_show.sh [BUILD_DIR]   (builds `present` and the generator when missing)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$(realpath "${BASH_SOURCE[0]}")" "$@"
fi

build_dir="${1:-${MARQUELLE_BUILD_DIR:-$root/build}}"
if [ ! -x "$build_dir/bin/present" ] || [ ! -x "$build_dir/bench/MakePresentBenchShow" ]; then
    configure_and_build "$build_dir" >/dev/null
fi
build_dir="$(cd "$build_dir" && pwd)"
present="$build_dir/bin/present"
generator="$build_dir/bench/MakePresentBenchShow"
runs="${BENCH_RUNS:-3}"

work="$(mktemp -d "${TMPDIR:-/tmp}/present-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fresh_runtime_dir
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

nominal_ms=500
kinds=(bmp4k png4k bmp8)
placements=(centred fitted)
shows=()
for kind in "${kinds[@]}"; do
    for placement in "${placements[@]}"; do
        shows+=("$kind-$placement-20")
    done
done
shows+=(bmp4k-fitted-2 png4k-fitted-2 bmp4k-fitted-100 bmp4k-fitted-200)
"$generator" "$work" $((nominal_ms / 100)) "${shows[@]}"

echo "renderer: ${SDL_RENDER_DRIVER:-chosen by present}; screen: $(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2 }')"
echo "load at start: $(uptime)"

# Runs one show unattended (Space pressed 100 ms after it is armed); prints its peak resident
# set size in KiB.
run_show() {
    local show="$1" run="$2"
    local errors="$work/$show-$run.err"
    if ! (cd "$work" && /usr/bin/time -v -o "time-$show-$run.txt" \
        "$present" "$show.PRS" --trace "trace-$show-$run.jsonl" --press-after 100) \
        >/dev/null 2>"$errors"; then
        cat "$errors" >&2
        return 1
    fi
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time-$show-$run.txt"
}

# The trace's lines as "t_ms event slide".
events() {
    sed -E 's/^\{"t_ms":([0-9-]+),"event":"([a-z_]+)"(,"slide":([0-9]+))?.*/\1 \2 \4/' "$1"
}

# Each slide change of a trace (a slide's advance to the next slide's draw), in ms, one a line.
slide_changes() {
    events "$1" | awk '
        $2 == "advance" { advanced[$3] = $1 }
        $2 == "draw" && ($3 - 1) in advanced { print $1 - advanced[$3 - 1] }'
}

median() {
    sort -n | awk '{ values[n++] = $1 }
        END { if (n == 0) { print "-"; exit } print n % 2 ? values[(n - 1) / 2] : (values[n / 2 - 1] + values[n / 2]) / 2 }'
}

maximum() {
    sort -n | tail -n 1
}

in_mb() {
    awk -v kib="$1" 'BEGIN { printf "%.0f MB", kib / 1024 }'
}

# The mean slide change of a trace: (last draw - first draw - 19 x 0.5 s) / 19, as feh's is taken.
mean_change() {
    events "$1" | awk -v nominal="$nominal_ms" '
        $2 == "draw" { if (first == "") first = $1; last = $1; draws++ }
        END { if (draws > 1) printf "%.1f\n", (last - first - (draws - 1) * nominal) / (draws - 1) }'
}

# feh on the same 20 pictures as a fitted show: full screen, zoomed to fit, 0.5 s each, quitting
# after the last. Prints "peak_KiB first_picture_ms mean_change_ms".
feh_once() {
    local kind="$1" list="$work/feh-$1.list" start first=""
    for index in $(seq 20); do
        if [ $((index % 2)) -eq 1 ]; then echo "$work/$kind-a.${2}"; else echo "$work/$kind-b.${2}"; fi
    done >"$list"
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/feh-time" \
        feh --fullscreen --auto-zoom --hide-pointer --slideshow-delay 0.5 --on-last-slide quit \
        --filelist "$list" >/dev/null 2>&1 &
    local pid=$!
    while [ -z "$first" ]; do
        if xwininfo -root -children 2>/dev/null | grep -q '"feh"'; then
            first=$EPOCHREALTIME
        elif ! kill -0 "$pid" 2>/dev/null; then
            echo "feh ended without a window" >&2
            return 1
        fi
    done
    wait "$pid"
    local end=$EPOCHREALTIME
    awk -v start="$start" -v first="$first" -v end="$end" -v nominal="$nominal_ms" \
        -v peak="$(tail -n 1 "$work/feh-time")" 'BEGIN {
        printf "%d %.0f %.1f\n", peak, (first - start) * 1000, ((end - first) * 1000 - 20 * nominal) / 19 }'
}

# Peak memory in KiB and processor time in ms of one `--version` (the time a mean of 50).
version_figures() {
    /usr/bin/time -f '%M' -o "$work/version-time" "$@" --version >/dev/null 2>&1
    local peak
    peak="$(tail -n 1 "$work/version-time")"
    /usr/bin/time -f '%U %S' -o "$work/version-time" \
        bash -c 'for i in $(seq 50); do "$@" --version >/dev/null 2>&1; done' - "$@"
    awk -v peak="$peak" '{ printf "%d %.1f\n", peak, ($1 + $2) * 1000 / 50 }' \
        <(tail -n 1 "$work/version-time")
}

# One row: what, present's figure, feh's, their ratio, and the goal with whether it is met
# (`goal` an awk condition on p, f and r).
row() {
    awk -v what="$1" -v p="$2" -v f="$3" -v goal="$4" -v unit="$5" 'BEGIN {
        r = f > 0 ? p / f : 0
        met = "-"
        if (goal == "mem") met = (p <= f) ? "met" : "NOT met"
        else if (goal ~ /^max /) { split(goal, g, " "); met = (p <= g[2]) ? "met" : "NOT met" }
        else if (goal ~ /^ratio /) { split(goal, g, " "); met = (r <= g[2]) ? "met" : "NOT met" }
        feh = ratio = "-"
        if (f != "") { feh = sprintf("%.1f %s", f, unit); ratio = sprintf("%.2f", r) }
        printf "| %-42s | %9.1f %-2s | %12s | %5s | %-8s | %-7s |\n", what, p, unit, feh, ratio, goal, met }'
}

side_by_side() {
    if ! command -v feh >/dev/null; then
        echo "feh is not installed (scripts/setup --test installs it): no side-by-side figures"
        return
    fi
    echo
    echo "side by side with $(feh --version | head -n 1), medians of $runs runs"
    echo "| figure                                     |      present |          feh | ratio | goal     | goal?   |"
    echo "|---|---|---|---|---|---|"
    local present_version feh_version
    present_version="$(version_figures "$present")"
    feh_version="$(version_figures feh)"
    row "--version: peak memory" "$(in_mb_number "${present_version% *}")" \
        "$(in_mb_number "${feh_version% *}")" "max 15" MB
    row "--version: processor time" "${present_version#* }" "${feh_version#* }" "ratio 2" ms
    local kind extension name
    for kind in "${kinds[@]}"; do
        extension=bmp
        [ "$kind" != png4k ] || extension=png
        : >"$work/feh-$kind"
        for run in $(seq "$runs"); do
            feh_once "$kind" "$extension" >>"$work/feh-$kind"
        done
        case "$kind" in
        bmp4k) name="4K BMP" ;;
        png4k) name="4K PNG" ;;
        bmp8) name="1024x768 8-bit BMP" ;;
        esac
        row "$name: peak memory" "$(in_mb_number "$(median <"$work/peaks-$kind-fitted-20")")" \
            "$(in_mb_number "$(cut -d' ' -f1 "$work/feh-$kind" | median)")" mem MB
        if [ -f "$work/launches-$kind-fitted-2" ]; then
            row "$name: first picture after launch" \
                "$(cut -d' ' -f1 "$work/launches-$kind-fitted-2" | median)" \
                "$(cut -d' ' -f2 "$work/feh-$kind" | median)" "-" ms
            row "$name: first picture on the show's clock" \
                "$(cut -d' ' -f4 "$work/launches-$kind-fitted-2" | median)" "" "max 250" ms
        fi
        local means="$work/means-$kind"
        : >"$means"
        for run in $(seq "$runs"); do
            mean_change "$work/trace-$kind-fitted-20-$run.jsonl" >>"$means"
        done
        row "$name: slide change, mean" "$(median <"$means")" \
            "$(cut -d' ' -f3 "$work/feh-$kind" | median)" "-" ms
        row "$name: slide change, median" "$(median <"$work/changes-$kind-fitted-20")" "" "max 3" ms
        row "$name: slide change, worst" "$(maximum <"$work/changes-$kind-fitted-20")" "" "max 6" ms
    done
}

in_mb_number() {
    awk -v kib="$1" 'BEGIN { printf "%.1f", kib / 1024 }'
}

for kind in "${kinds[@]}"; do
    for placement in "${placements[@]}"; do
        show="$kind-$placement-20"
        : >"$work/peaks-$show"
        : >"$work/changes-$show"
        for run in $(seq "$runs"); do
            run_show "$show" "$run" >>"$work/peaks-$show"
            slide_changes "$work/trace-$show-$run.jsonl" >>"$work/changes-$show"
        done
        printf '%-14s slide change median %s ms, worst %s ms; peak memory %s (%s runs, load %s)\n' \
            "$kind $placement:" "$(median <"$work/changes-$show")" \
            "$(maximum <"$work/changes-$show")" "$(in_mb "$(median <"$work/peaks-$show")")" \
            "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
    done
done

# Launch to first picture, read from the trace as it is written: the trace goes into a pipe,
# and each line is stamped when it arrives.
launch_once() {
    local show="$1" fifo="$work/trace.fifo" start line first_draw="" show_start="" loaded=""
    rm -f "$fifo"
    mkfifo "$fifo"
    start=$EPOCHREALTIME
    (cd "$work" && exec "$present" "$show.PRS" --trace "$fifo" --press-after 0) \
        >/dev/null 2>"$work/launch.err" &
    local pid=$!
    exec 3<"$fifo"
    while IFS= read -r line <&3; do
        local now=$EPOCHREALTIME
        case "$line" in
        *'"event":"show_start"'*) show_start=$now ;;
        *'"event":"slide_loaded"'*) [ -n "$loaded" ] || loaded=$now ;;
        *'"event":"draw"'*) first_draw=$now && draw_ms="${line#*\"t_ms\":}" && break ;;
        esac
    done
    cat <&3 >/dev/null
    exec 3<&-
    wait "$pid" || { cat "$work/launch.err" >&2; return 1; }
    awk -v start="$start" -v shown="$show_start" -v loaded="$loaded" -v drawn="$first_draw" \
        -v draw_ms="${draw_ms%%,*}" \
        'BEGIN { printf "%.0f %.0f %.0f %d\n", (drawn - start) * 1000, (shown - start) * 1000, (loaded - start) * 1000, draw_ms }'
}

for show in bmp4k-fitted-2 png4k-fitted-2; do
    : >"$work/launches-$show"
    for run in $(seq "$runs"); do
        launch_once "$show" >>"$work/launches-$show"
    done
    printf 'launch to first picture (%s): %s ms; the show read at %s ms, the picture loaded at %s ms, drawn at %s ms of the show'"'"'s clock (medians of %s)\n' \
        "$show" "$(cut -d' ' -f1 "$work/launches-$show" | median)" \
        "$(cut -d' ' -f2 "$work/launches-$show" | median)" \
        "$(cut -d' ' -f3 "$work/launches-$show" | median)" \
        "$(cut -d' ' -f4 "$work/launches-$show" | median)" "$runs"
done

run_show bmp4k-fitted-100 1 >/dev/null
events "$work/trace-bmp4k-fitted-100-1.jsonl" | awk -v nominal=$((100 * nominal_ms)) '
    $2 == "draw" && first == "" { first = $1 }
    $2 == "black" { printf "100 slides of 4K BMP, fitted: %d ms from the first picture to the black screen, %d ms beyond the nominal %d ms\n", $1 - first, $1 - first - nominal, nominal; exit }'

peak_20="$(median <"$work/peaks-bmp4k-fitted-20")"
peak_200="$(run_show bmp4k-fitted-200 1)"
echo "peak memory, 4K BMP fitted: 20 slides $(in_mb "$peak_20"), 200 slides $(in_mb "$peak_200")"
side_by_side
echo "load at end: $(uptime)"
awk -v small="$peak_20" -v large="$peak_200" 'BEGIN {
    growth = (large - small) / small * 100
    printf "growth from 20 to 200 slides: %.1f %%\n", growth
    exit (growth > 10) }' || { echo "peak memory grows with the number of slides" >&2; exit 1; }
