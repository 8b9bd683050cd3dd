# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for pitwright-cli. The tool itself says what the words typed
# so far lead to (pitwright-cli --complete, from its table of verbs): verbs,
# a verb's options, an option's values, files by extension or folders.

function __pitwright_cli_complete
    set -l typed (commandline -ct)
    # An empty word is no word at all to a command substitution.
    set -q typed[1]; or set typed ''
    set -l words (commandline -opc) $typed
    # The tool that is being completed, when it can be run (a build's own),
    # else the installed one.
    set -l tool $words[1]
    if not string match -q -- '*/*' $tool; or not test -x $tool
        set tool pitwright-cli
    end
    command -q $tool; or return
    set -e words[1]
    set -l answer ($tool --complete -- $words 2>/dev/null)
    test (count $answer) -ge 1; or return
    set -l header (string split '|' -- $answer[1])
    set -l kind $header[1]
    set -l prefix $header[2]
    set -l extensions (string split -n ' ' -- $header[3])
    switch $kind
        case words
            for line in $answer[2..-1]
                printf '%s%s\n' $prefix $line
            end
        case files folders
            set -l value (string sub -s (math (string length -- "$prefix") + 1) -- $typed)
            # A leading ~ is the home folder, as fish would read it.
            set -l home_typed 0
            if string match -q -- '~/*' $value
                set value $HOME(string sub -s 2 -- $value)
                set home_typed 1
            end
            for name in $value*
                set -l shown $name
                if test $home_typed = 1
                    set shown '~'(string sub -s (math (string length -- $HOME) + 1) -- $name)
                end
                if test -d $name
                    printf '%s%s/\n' $prefix $shown
                else if test $kind = files
                    set -l lower (string lower -- $name)
                    if test (count $extensions) -eq 0
                        printf '%s%s\n' $prefix $shown
                    else if contains -- (string replace -r '.*\.' '' -- $lower) $extensions; and string match -q -- '*.*' $lower
                        printf '%s%s\n' $prefix $shown
                    end
                end
            end
    end
end

complete -c pitwright-cli -f -a '(__pitwright_cli_complete)'
