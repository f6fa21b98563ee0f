#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# marquelle's command lines that end before any window opens, run with no display in the
# environment: the exit status, the stream that speaks and its first line; the other stream
# stays silent.
# Usage: command_lines.sh MARQUELLE VERSION
set -u
program="$1"
version="$2"
output="$(mktemp -d)"
trap 'rm -rf "$output"' EXIT
failures=0

# row STATUS STREAM FIRST_LINE [NAME=VALUE...] -- ARGUMENTS...
row() {
    local status="$1" stream="$2" first="$3"
    shift 3
    local settings=()
    while [ "$1" != "--" ]; do
        settings+=("$1")
        shift
    done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" \
        "$program" "$@" >"$output/out" 2>"$output/err"
    local got=$?
    local silent=err
    [ "$stream" = err ] && silent=out
    local line
    line="$(head -n 1 "$output/$stream")"
    if [ "$got" != "$status" ] || [ "$line" != "$first" ] || [ -s "$output/$silent" ]; then
        echo "FAIL: marquelle $* (${settings[*]}): status $got, std$stream starts '$line'," \
            "std$silent holds $(wc -c <"$output/$silent") bytes; expected $status and '$first'"
        failures=$((failures + 1))
    fi
}

usage="Usage: marquelle [options] [FILE]"
row 0 out "$usage" -- --help
row 0 out "$usage" -- -h
row 0 out "marquelle (Marquelle) $version" -- --version
row 0 out "marquelle (Marquelle) $version" -- -V
row 2 err "marquelle: unknown option '--bogus'" -- --bogus show.PRS
row 2 err "marquelle: unknown option '-x'" -- -x
row 2 err "marquelle: only one FILE can be opened" -- one.PRS two.PRS
row 1 err "marquelle: cannot open a display (DISPLAY is not set)" -- show.PRS
# After "--" a name that starts with a dash is the FILE, as a desktop passes it.
row 1 err "marquelle: cannot open a display (DISPLAY is not set)" -- -- -odd.PRS
# A display that is named but not there: the toolkit's own failure, without its abort.
row 1 err 'marquelle: cannot open a display (DISPLAY=":97")' DISPLAY=:97 -- show.PRS

# A refused command line says what is wrong and where the usage is, in two lines.
refusal="$("$program" --bogus 2>&1 >/dev/null)"
[ "$refusal" = "marquelle: unknown option '--bogus'
Try 'marquelle --help' for more information." ] ||
    { echo "FAIL: a refusal says '$refusal'"; failures=$((failures + 1)); }
# The version is followed by the copyright and the licence.
"$program" --version | grep -qxF "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>." ||
    { echo "FAIL: no licence after the version"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "every command line as expected"
exit $((failures != 0))
