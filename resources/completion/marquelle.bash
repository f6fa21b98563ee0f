# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for marquelle: its options and a show (*.PRS) for FILE.

# One option a line.
_marquelle_options=(
    "--own-folder"
    "-h --help"
    "-V --version"
)

_marquelle() {
    local cur prev words cword
    _init_completion || return

    local index
    for ((index = 1; index < cword; index++)); do
        if [[ ${words[index]} == -- ]]; then
            _filedir prs
            return
        fi
    done
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${_marquelle_options[*]} --" -- "$cur")
        return
    fi
    _filedir prs
}
complete -F _marquelle marquelle
