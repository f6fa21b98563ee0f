#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `present --render` of a one-minute show (twelve 3840 x 2160 PNG pictures, fitted, 5 s each,
# a wave under all of them) and of a ten-minute one (120 such slides) to 1920 x 1080 MP4:
# the time each render takes, the processor time it uses (on a busy machine the render's threads
# wait for a core, so the time alone says little), its peak resident memory, and how many times
# faster than the show's own time it runs.
# Usage: bench/render_show.sh [BUILD_DIR]   (builds `present` and the generator when missing)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

build_dir="${1:-${MARQUELLE_BUILD_DIR:-$root/build}}"
if [ ! -x "$build_dir/bin/present" ] || [ ! -x "$build_dir/bench/MakeRenderBenchShow" ]; then
    configure_and_build "$build_dir" >/dev/null
fi
build_dir="$(cd "$build_dir" && pwd)"
present="$build_dir/bin/present"
generator="$build_dir/bench/MakeRenderBenchShow"

work="$(mktemp -d "${TMPDIR:-/tmp}/render-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fresh_runtime_dir

echo "load at start: $(uptime)"
for show in minute:12 ten-minutes:120; do
    name="${show%%:*}"
    slides="${show##*:}"
    "$generator" "$work" "$name" "$slides" 5
    if ! /usr/bin/time -v -o "$work/$name.time" "$present" --render "$work/$name.mp4" \
        "$work/$name.PRS" 2>"$work/$name.err"; then
        cat "$work/$name.err" >&2
        exit 1
    fi
    show_ms=$("$present" --dry-run --screen 1920x1080 "$work/$name.PRS" |
        sed -n 's/^{"t_ms":\([0-9]*\),"event":"end".*/\1/p')
    awk -v name="$name" -v show_ms="$show_ms" -F': ' '
        /Elapsed \(wall clock\)/ {
            n = split($2, part, ":"); seconds = 0
            for (i = 1; i <= n; i++) seconds = seconds * 60 + part[i]
        }
        /Maximum resident set size/ { peak_kb = $2 }
        /User time \(seconds\)|System time \(seconds\)/ { cpu += $2 }
        END {
            printf "%-12s show %6.1f s  render %6.2f s  cpu %6.2f s  peak %4d MB  show/render %5.1f\n",
                name, show_ms / 1000, seconds, cpu, peak_kb / 1024, show_ms / 1000 / seconds
        }' "$work/$name.time"
done
echo "load at end:   $(uptime)"
