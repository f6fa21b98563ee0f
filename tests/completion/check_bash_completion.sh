#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the programs' bash completion functions, as bash-completion loads them, on partial command
# lines in a folder of shows, videos and other files, and compares what they offer.
# Usage: check_bash_completion.sh COMPLETION_FOLDER
completion_dir="$1"
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion || {
    echo "FAIL: bash-completion is not installed"
    exit 1
}
source "$completion_dir/present.bash"
source "$completion_dir/marquelle.bash"

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch -- a.PRS b.prs -odd.PRS notes.txt out.mp4 out.webm old.mkv clip.avi
mkdir sub
# A presenter that knows two monitors, listed as the real one lists them.
cat >fake-present <<'FAKE'
#!/bin/sh
[ "$1" = --list-monitors ] && printf '0  HDMI-1 1920x1080 (primary)\n1  DP-2 1280x1024\n'
FAKE
chmod +x fake-present

failures=0
# row FUNCTION 'LINE' 'EXPECTED': completes LINE (the cursor at its end) and compares the
# offers, sorted, with EXPECTED.
row() {
    local function="$1" line="$2" expected="$3"
    COMP_LINE="$line"
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got="$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')"
    got="${got% }"
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line' offers '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

row _present 'present --ch' '--check'
row _present 'present --li' '--list-monitors'
row _present 'present -' "$(printf '%s\n' -- --away-from --base-dir --check --dry-run --help --inputs \
    --list-monitors --monitor --passes --press-after --progress --render --screen --trace \
    --version -V -h | sort | tr '\n' ' ' | sed 's/ $//')"
# FILE: shows and folders; START: nothing to offer; CYCLE: 0 or 1; then nothing.
row _present 'present ' '-odd.PRS a.PRS b.prs sub'
row _present 'present --dry-run a.PRS ' ''
row _present 'present a.PRS -3 ' '0 1'
row _present 'present a.PRS 2 1 ' ''
# After "--" a name that starts with a dash is a FILE.
row _present 'present -- -' '-odd.PRS'
# Values: a video by its extension, a monitor by its number, a folder, a size, or nothing.
row _present 'present --render ' 'old.mkv out.mp4 out.webm sub'
row _present 'present --render=out' 'out.mp4 out.webm'
row _present './fake-present --monitor ' '0 1'
row _present 'present --base-dir ' 'sub'
row _present 'present --screen 19' '1920x1080'
row _present 'present --passes ' ''
row _present 'present --passes 3 a' 'a.PRS'
row _present 'present --trace notes.txt --progress --render out.mp4 ' '-odd.PRS a.PRS b.prs sub'
row _marquelle 'marquelle --o' '--own-folder'
row _marquelle 'marquelle ' '-odd.PRS a.PRS b.prs sub'
row _marquelle 'marquelle -- -' '-odd.PRS'

[ "$failures" -eq 0 ] && echo "every completion as expected"
exit $((failures != 0))
