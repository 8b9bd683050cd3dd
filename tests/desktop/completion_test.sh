#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One shell's completion of pitwright-cli, driven from the tool's table of
# verbs as its --help shows it: every verb, every option of every verb, the
# values of every option (--opt VALUE and, in bash, --opt=VALUE) and the
# files every name and file option takes, by extension, with folders to go
# into. The expectations are read from the usage lines here, not from the
# tool's own completion answer.
#   completion_test.sh SHELL SOURCE_DIR CLI
# Exits 77 (skipped) when the shell is not installed.
set -euo pipefail
shell=$1
source_dir=$(cd "$2" && pwd)
cli=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
command -v "$shell" >/dev/null 2>&1 || { echo "$shell is not installed"; exit 77; }
failures=0
fail() { echo "FAIL ($shell): $*" >&2; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir sub
touch design.zlt GP2.EXE layout.json picture.pcx painting.png shot.ppm notes.txt

# The completions of the words after the tool, the last one being completed
# (bash also as readline splits --opt=VALUE), one a line, sorted, folders
# without their slash.
complete_words() {
  case $shell in
    bash)
      local -a words=("$cli" "$@")
      if [[ ${words[-1]} == --*=* ]]; then
        local last=${words[-1]}
        unset 'words[-1]'
        words+=("${last%%=*}" "=")
        [ -z "${last#*=}" ] || words+=("${last#*=}")
      fi
      # Readline's word breaks as bash sets them.
      BREAKS=$' \t\n"\'><=;|&(:' bash --norc --noprofile -c '
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_WORDBREAKS=$BREAKS
        _pitwright_cli
        printf "%s\n" "${COMPREPLY[@]}"' _ "$source_dir/data/completions/pitwright-cli.bash" "${words[@]}"
      ;;
    fish)
      # The command line as typed: the words quoted, the last one (the one
      # being completed) as it is, an empty one being the blank before it.
      local line=$cli word
      local -a typed=("$@")
      for word in "${typed[@]:0:$#-1}"; do line+=" $(printf '%q' "$word")"; done
      line+=" ${typed[-1]}"
      # The tool typed by its path is completed as pitwright-cli, by its own.
      fish --no-config -c 'source $argv[1]; complete -C $argv[2]' \
        "$source_dir/data/completions/pitwright-cli.fish" "$line" | cut -f1 | sed 's|^--[a-z-]*=||'
      ;;
    zsh)
      zsh -f -c '
        setopt extendedglob
        script=$1; shift
        words=("$@"); CURRENT=$#
        compset() { PREFIX=${PREFIX#*=} }
        _describe() { local -a c; c=("${(@P)4}"); c=("${(@)c%%:*}"); print -rl -- "${(@)c//\\:/:}" }
        _files() {
          if [[ $1 == -g ]]; then print -rl -- ${~${2%\(-.\)}}(N-.) *(N/)
          elif [[ $1 == -/ ]]; then print -rl -- *(N/)
          else print -rl -- *(N); fi
        }
        source $script' _ "$source_dir/data/completions/_pitwright-cli" "$cli" "$@"
      ;;
  esac | sed 's|/$||' | grep -v '^$' | sort || true
}
sorted() { printf '%s\n' "$@" | grep -v '^$' | sort; }
expect() {  # expect WHAT "EXPECTED LINES" WORDS...
  local what=$1 expected=$2
  shift 2
  local got
  got=$(complete_words "$@")
  [ "$got" = "$expected" ] || fail "$what: offered [$(echo $got)], expected [$(echo $expected)]"
}

# The files (and folders) a placeholder of the usage line stands for.
files_for() {
  local placeholder=$1 extensions=() alternative
  case $placeholder in
    DIR) sorted sub; return ;;
    ?) return ;;  # a value typed by hand
  esac
  if [[ $placeholder =~ ^[a-z0-9|-]+$ ]]; then sorted ${placeholder//|/ }; return; fi
  IFS='|' read -ra alternatives <<<"$placeholder"
  for alternative in "${alternatives[@]}"; do
    [[ $alternative == *.* ]] || { sorted *; return; }
    extensions+=("${alternative##*.}")
  done
  local name matching=(sub)
  for name in *; do
    [ -f "$name" ] || continue
    for extension in "${extensions[@]}"; do
      [ "${name##*.}" != "${name}" ] && [ "${name##*.}" = "${extension}" -o "${name##*.}" = "${extension^^}" -o "${name##*.}" = "${extension,,}" ] && matching+=("$name")
    done
  done
  sorted "${matching[@]}" | uniq
}

mapfile -t verbs < <("$cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ ${#verbs[@]} -gt 5 ] || fail "read no verbs from pitwright-cli --help"
expect "the verbs" "$(sorted "${verbs[@]}" --help --version)" ""

for verb in "${verbs[@]}"; do
  usage=$("$cli" "$verb" --help | sed -n 's/^Usage: pitwright-cli //p')
  read -ra tokens <<<"$usage"
  options=(--help) positional=() values=()
  for ((i = 1; i < ${#tokens[@]}; i++)); do
    token=${tokens[i]}
    name=${token//[\[\]()]/}
    [ "$name" = "|" ] && continue
    if [[ $name == --* ]]; then
      options+=("$name")
      # An option whose closing bracket follows its name is a flag.
      closing=${token: -1}
      if [[ $closing != "]" && $closing != ")" ]] && ((i + 1 < ${#tokens[@]})) &&
        [[ ${tokens[i + 1]} != *--* ]]; then
        i=$((i + 1))
        values+=("$name ${tokens[i]//[\[\]()]/}")
      fi
    else
      positional+=("$name")
    fi
  done
  expect "$verb's options" "$(sorted "${options[@]}")" "$verb" -
  before=()
  for placeholder in "${positional[@]}"; do
    expect "$verb's name $placeholder" "$(files_for "$placeholder")" "$verb" "${before[@]}" ""
    before+=(x)
  done
  for value in "${values[@]}"; do
    option=${value%% *} placeholder=${value#* }
    expect "$verb $option $placeholder" "$(files_for "$placeholder")" "$verb" "$option" ""
    expect "$verb $option=$placeholder" "$(files_for "$placeholder")" "$verb" "$option="
  done
done
# A choice completes from what is typed, also after an '='.
expect "--res's values from s" svga show-layout --res s
expect "--res='s values from s" svga show-layout --res=s

[ "$failures" -eq 0 ] || exit 1
echo "$shell completes the verbs, every option of every verb, their values and files"
