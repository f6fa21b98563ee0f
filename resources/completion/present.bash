# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for present: its options, a show (*.PRS) for FILE, 0 or 1 for CYCLE, and each
# option's value where it can be told.

# One option a line: its names, then what its value is: "-" for none, or
#   show    a show file (*.PRS)     file   any file        folder  a folder
#   video   a video file (.mp4, .webm, .mkv)               monitor a monitor's number
#   screen  a screen size           other  a value nothing can be offered for
_present_options=(
    "--dry-run -"
    "--check -"
    "--press-after other"
    "--inputs other"
    "--screen screen"
    "--passes other"
    "--trace file"
    "--render video"
    "--progress -"
    "--monitor monitor"
    "--away-from other"
    "--list-monitors -"
    "--base-dir folder"
    "-h --help -"
    "-V --version -"
)

# What the value of the option $1 is, or nothing when $1 is no option.
_present_value_kind() {
    local row name
    for row in "${_present_options[@]}"; do
        for name in ${row% *}; do
            if [[ $name == "$1" ]]; then
                echo "${row##* }"
                return
            fi
        done
    done
}

_present() {
    local cur prev words cword
    _init_completion -s || return

    case "$(_present_value_kind "$prev")" in
    show) _filedir prs; return ;;
    file) _filedir; return ;;
    folder) _filedir -d; return ;;
    video) _filedir '@(mp4|webm|mkv)'; return ;;
    screen) mapfile -t COMPREPLY < <(compgen -W "1024x768 1280x720 1920x1080 3840x2160" -- "$cur"); return ;;
    monitor)
        # The presenter lists the monitors, one a line, each starting with its number.
        mapfile -t COMPREPLY < <(compgen -W "$("${words[0]}" --list-monitors 2>/dev/null |
            sed -n 's/^ *\([0-9][0-9]*\).*/\1/p')" -- "$cur")
        return ;;
    other) return ;;
    esac

    # The arguments before this one that are not options or their values: FILE, START, CYCLE.
    local index positional=0 options_ended=false
    for ((index = 1; index < cword; index++)); do
        local word="${words[index]}"
        if $options_ended; then
            positional=$((positional + 1))
        elif [[ $word == -- ]]; then
            options_ended=true
        elif [[ $word == -[0-9]* || $word != -* ]]; then
            positional=$((positional + 1))
        else
            local kind
            kind="$(_present_value_kind "$word")"
            [[ -n $kind && $kind != - ]] && index=$((index + 1))
        fi
    done

    if ! $options_ended && [[ $cur == -* ]]; then
        local row names=()
        for row in "${_present_options[@]}"; do
            names+=(${row% *})
        done
        mapfile -t COMPREPLY < <(compgen -W "${names[*]} --" -- "$cur")
        return
    fi
    case $positional in
    0) _filedir prs ;;
    2) mapfile -t COMPREPLY < <(compgen -W "0 1" -- "$cur") ;;
    esac
}
complete -F _present present
