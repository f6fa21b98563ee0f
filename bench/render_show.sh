#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `present --render` of a one-minute show (twelve 3840 x 2160 PNG pictures with grain and texture,
# fitted, 5 s each, a wave under all of them) and of a ten-minute one (120 such slides) to
# 1920 x 1080 MP4, side by side with the `ffmpeg` command a user would write for the same slides
# (the concat demuxer with each picture's duration, variable frame rate, scaled and padded to
# 1920 x 1080, libx264 veryfast CRF 20, AAC): the time each takes, the processor time it uses (on
# a busy machine the threads wait for a core, so the time alone says little), its peak resident
# memory, and the render's figures as fractions of ffmpeg's.
# Usage: bench/render_show.sh [BUILD_DIR]   (builds `present` and the generator when missing;
# needs ffmpeg, from scripts/setup --test)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

build_dir="${1:-${MARQUELLE_BUILD_DIR:-$root/build}}"
if [ ! -x "$build_dir/bin/present" ] || [ ! -x "$build_dir/bench/MakeRenderBenchShow" ]; then
    configure_and_build "$build_dir" >/dev/null
fi
build_dir="$(cd "$build_dir" && pwd)"
present="$build_dir/bin/present"
generator="$build_dir/bench/MakeRenderBenchShow"
if ! command -v ffmpeg >/dev/null; then
    echo "render_show.sh: ffmpeg is missing (scripts/setup --test installs it)" >&2
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/render-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fresh_runtime_dir

# "wall cpu peak_mb" from a /usr/bin/time -v report.
figures() {
    awk -F': ' '
        /Elapsed \(wall clock\)/ {
            n = split($2, part, ":"); seconds = 0
            for (i = 1; i <= n; i++) seconds = seconds * 60 + part[i]
        }
        /Maximum resident set size/ { peak_kb = $2 }
        /User time \(seconds\)|System time \(seconds\)/ { cpu += $2 }
        END { printf "%.2f %.2f %.0f\n", seconds, cpu, peak_kb / 1024 }' "$1"
}

# The slides as ffmpeg's concat demuxer takes them: each picture and how long it shows; the
# last named once more, as the demuxer wants, so that its duration counts.
concat_list() {
    local slides="$1" seconds="$2" index
    echo "ffconcat version 1.0"
    for ((index = 0; index < slides; index++)); do
        echo "file '$work/render-$((index % 12)).png'"
        echo "duration $seconds"
    done
    echo "file '$work/render-$(((slides - 1) % 12)).png'"
}

echo "load at start: $(uptime)"
printf "%-12s %-8s %8s %8s %8s %8s\n" show program wall_s cpu_s peak_MB show/wall
for show in minute:12 ten-minutes:120; do
    name="${show%%:*}"
    slides="${show##*:}"
    "$generator" "$work" "$name" "$slides" 5
    concat_list "$slides" 5 >"$work/$name.ffconcat"
    show_ms=$("$present" --dry-run --screen 1920x1080 "$work/$name.PRS" |
        sed -n 's/^{"t_ms":\([0-9]*\),"event":"end".*/\1/p')

    if ! /usr/bin/time -v -o "$work/$name.present.time" "$present" --render "$work/$name.mp4" \
        "$work/$name.PRS" 2>"$work/$name.err"; then
        cat "$work/$name.err" >&2
        exit 1
    fi
    if ! /usr/bin/time -v -o "$work/$name.ffmpeg.time" ffmpeg -nostdin -v error -y \
        -f concat -safe 0 -i "$work/$name.ffconcat" -i "$work/$name.wav" \
        -vf "scale=1920:1080:force_original_aspect_ratio=decrease,pad=1920:1080:(ow-iw)/2:(oh-ih)/2,format=yuv420p" \
        -fps_mode vfr -c:v libx264 -preset veryfast -crf 20 -c:a aac -shortest \
        "$work/$name.ffmpeg.mp4" 2>"$work/$name.ffmpeg.err"; then
        cat "$work/$name.ffmpeg.err" >&2
        exit 1
    fi
    read -r present_wall present_cpu present_peak < <(figures "$work/$name.present.time")
    read -r ffmpeg_wall ffmpeg_cpu ffmpeg_peak < <(figures "$work/$name.ffmpeg.time")
    for program in present ffmpeg; do
        wall_var="${program}_wall" cpu_var="${program}_cpu" peak_var="${program}_peak"
        printf "%-12s %-8s %8.2f %8.2f %8d %8.1f\n" "$name" "$program" "${!wall_var}" \
            "${!cpu_var}" "${!peak_var}" "$(awk -v s="$show_ms" -v w="${!wall_var}" \
            'BEGIN { print (w > 0 ? s / 1000 / w : 0) }')"
    done
    awk -v name="$name" -v pw="$present_wall" -v fw="$ffmpeg_wall" -v pc="$present_cpu" \
        -v fc="$ffmpeg_cpu" -v pp="$present_peak" -v fp="$ffmpeg_peak" 'BEGIN {
            printf "%-12s present/ffmpeg: wall %.2f  cpu %.2f  peak memory %.2f\n",
                name, pw / fw, pc / fc, pp / fp
        }'
done
echo "load at end:   $(uptime)"
