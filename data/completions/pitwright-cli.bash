# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for pitwright-cli: verbs, their options, --res svga|vga and
# file names by what each place expects.

_pitwright_cli() {
    local cur prev verb i
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local verbs="show-layout write-layout show-options set-options zlt-info zlt-extract zlt-create thumbnail direct-patch decode-pcx import-picture make-demo"

    verb=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -*) ;;
            *) verb=${COMP_WORDS[i]}; break ;;
        esac
    done
    if [[ -z $verb ]]; then
        COMPREPLY=($(compgen -W "$verbs --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --res) COMPREPLY=($(compgen -W "svga vga" -- "$cur")); return ;;
        --picture) [[ $verb == zlt-create ]] && { _pitwright_cli_files '@(pcx|PCX)'; return; } ;;
        --layout) _pitwright_cli_files '@(json|JSON)'; return ;;
        --from-exe) _pitwright_cli_files '@(exe|EXE)'; return ;;
        --size) COMPREPLY=($(compgen -W "128 256 512 1024" -- "$cur")); return ;;
        --resize) COMPREPLY=($(compgen -W "sharp smooth" -- "$cur")); return ;;
        --palette-from) _pitwright_cli_files '@(pcx|PCX)'; return ;;
        --name | --email | --date | --comment) return ;;
    esac

    local options=
    case $verb in
        show-layout) options="--res --json" ;;
        write-layout) options="--res --force" ;;
        show-options | zlt-info) options="--json" ;;
        set-options) options="--force" ;;
        zlt-create) options="--picture --layout --from-exe --res --name --email --date --comment" ;;
        thumbnail) options="--size" ;;
        import-picture) options="--palette-from --res --dither --resize" ;;
        direct-patch) options="--picture --backup --force" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
        return
    fi

    # Which name of the verb this is: the words so far that are not options
    # or option values.
    local count=0 word
    for ((i = i + 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            --res | --layout | --from-exe | --name | --email | --date | --comment | --size | --resize | --palette-from) ((i++)) ;;
            --picture) [[ $verb == zlt-create ]] && ((i++)) ;;
            -*) ;;
            *) ((count++)) ;;
        esac
    done
    local pattern=
    case $verb:$count in
        show-layout:0 | write-layout:0 | show-options:0 | set-options:0 | direct-patch:1) pattern='@(exe|EXE)' ;;
        write-layout:1 | set-options:1) pattern='@(json|JSON)' ;;
        zlt-info:0 | zlt-extract:0 | zlt-create:0 | thumbnail:0 | direct-patch:0) pattern='@(zlt|ZLT)' ;;
        zlt-extract:1 | decode-pcx:0) pattern='@(pcx|PCX)' ;;
        decode-pcx:1) pattern='@(ppm|PPM|png|PNG)' ;;
        import-picture:0) pattern='@(png|PNG|jpg|JPG|jpeg|JPEG|bmp|BMP|gif|GIF|tif|TIF|tiff|TIFF|pcx|PCX)' ;;
        import-picture:1) pattern='@(pcx|PCX)' ;;
        thumbnail:1) pattern='@(png|PNG)' ;;
        make-demo:0) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        *) return ;;
    esac
    _pitwright_cli_files "$pattern"
}

# Files matching the extended glob, and folders to go into.
_pitwright_cli_files() {
    local IFS=$'\n'
    local extglob_was_on=0
    shopt -q extglob && extglob_was_on=1
    shopt -s extglob
    COMPREPLY=($(compgen -f -X "!*.$1" -- "$cur") $(compgen -d -- "$cur"))
    ((extglob_was_on)) || shopt -u extglob
    compopt -o filenames 2>/dev/null
}

complete -F _pitwright_cli pitwright-cli
