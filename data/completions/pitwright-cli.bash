# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for pitwright-cli. The tool itself says what the words typed
# so far lead to (pitwright-cli --complete, from its table of verbs): verbs,
# a verb's options, an option's values, files by extension or folders.

_pitwright_cli() {
    local i word joined=0
    local -a words=()
    # Readline splits --res=vga at the '=' (it is in COMP_WORDBREAKS): the
    # tool gets the option and its value as one word again.
    for ((i = 1; i <= COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == = && ${#words[@]} -gt 0 && ${words[-1]} == --* && ${words[-1]} != *=* ]] &&
            ((joined == 0)); then
            words[-1]+==
            joined=1
        elif ((joined == 1)) && [[ ${COMP_WORDS[i - 1]} == = ]]; then
            words[-1]+=$word
            joined=0
        else
            words+=("$word")
            joined=0
        fi
    done
    ((${#words[@]} > 0)) || words=("")

    # The tool that is being completed, when it can be run (a build's own),
    # else the installed one.
    local tool=${COMP_WORDS[0]}
    [[ $tool == */* && -x $tool ]] || tool=pitwright-cli
    local -a answer
    mapfile -t answer < <("$tool" --complete -- "${words[@]}" 2>/dev/null)
    ((${#answer[@]} >= 1)) || return
    local kind prefix extensions
    IFS='|' read -r kind prefix extensions <<<"${answer[0]}"
    local typed=${words[-1]}
    typed=${typed#"$prefix"}
    # What readline replaces: the value alone when it broke the word at '='.
    local keep=$prefix
    [[ -n $prefix && $COMP_WORDBREAKS == *=* ]] && keep=

    COMPREPLY=()
    local line
    case $kind in
        words)
            for line in "${answer[@]:1}"; do COMPREPLY+=("$keep${line%%$'\t'*}"); done
            ;;
        files | folders)
            local IFS=$'\n' name lower
            compopt -o filenames 2>/dev/null
            for name in $(compgen -d -- "$typed"); do COMPREPLY+=("$keep$name"); done
            [[ $kind == files ]] || return
            for name in $(compgen -f -- "$typed"); do
                [[ -d $name ]] && continue
                if [[ -n $extensions ]]; then
                    lower=${name,,}
                    [[ " $extensions " == *" ${lower##*.} "* && $lower == *.* ]] || continue
                fi
                COMPREPLY+=("$keep$name")
            done
            ;;
    esac
}

complete -F _pitwright_cli pitwright-cli
