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
cd "$scratch"
mkdir sub
touch design.zlt GP2.EXE layout.json picture.pcx painting.png shot.ppm notes.txt

# The cases are gathered first and then asked of one shell process, so that
# the test costs one shell start, not one a case. Each case is a line of
# words separated by \x1f (a last field "." keeps an empty last word); each
# answer ends with a line \x1e.
harness=$(mktemp -d)
trap 'rm -rf "$scratch" "$harness"' EXIT
case_what=()
case_expected=()
expect() {  # expect WHAT "EXPECTED LINES" WORDS... (the last one being completed)
  case_what+=("$1")
  case_expected+=("$2")
  shift 2
  local IFS=$'\x1f'
  printf '%s\x1f.\n' "$*" >>"$harness/cases"
}

# Every case's completions, in the order of the cases.
ask_bash() {
  source "$source_dir/data/completions/pitwright-cli.bash"
  local -a typed words
  while IFS=$'\x1f' read -ra typed; do
    unset 'typed[-1]'
    words=("$cli" "${typed[@]}")
    # Readline splits --opt=VALUE at the '=' (one of its word breaks).
    if [[ ${words[-1]} == --*=* ]]; then
      local last=${words[-1]}
      unset 'words[-1]'
      words+=("${last%%=*}" "=")
      [ -z "${last#*=}" ] || words+=("${last#*=}")
    fi
    (
      set +euo pipefail
      COMP_WORDS=("${words[@]}")
      COMP_CWORD=$((${#words[@]} - 1))
      COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
      _pitwright_cli
      printf '%s\n' "${COMPREPLY[@]}"
    )
    printf '\x1e\n'
  done <"$harness/cases"
}
ask_fish() {
  # The command line as typed: the words quoted, the last one (the one
  # being completed) as it is, an empty one being the blank before it.
  local -a typed
  local line word
  while IFS=$'\x1f' read -ra typed; do
    unset 'typed[-1]'
    line=$cli
    for word in "${typed[@]:0:${#typed[@]}-1}"; do line+=" $(printf '%q' "$word")"; done
    printf '%s %s\n' "$line" "${typed[-1]}"
  done <"$harness/cases" >"$harness/lines"
  # The tool typed by its path is completed as pitwright-cli, by its own.
  fish --no-config -c '
    source $argv[1]
    while read -l line
      complete -C $line | string replace -r "\t.*" "" | string replace -r "^--[a-z-]*=" ""
      printf "\x1e\n"
    end' "$source_dir/data/completions/pitwright-cli.fish" <"$harness/lines"
}
ask_zsh() {
  # compsys stood in for: _files evaluates its glob, _describe lists the
  # words, compset takes the option off the word.
  zsh -f -c '
    setopt extendedglob
    script=$1 cli=$2
    compset() { PREFIX=${PREFIX#*=} }
    _describe() { local -a c; c=("${(@P)4}"); c=("${(@)c%%:*}"); print -rl -- "${(@)c//\\:/:}" }
    _files() {
      if [[ $1 == -g ]]; then print -rl -- ${~${2%\(-.\)}}(N-.) *(N/)
      elif [[ $1 == -/ ]]; then print -rl -- *(N/)
      else print -rl -- *(N); fi
    }
    while IFS=$'"'"'\x1f'"'"' read -rA typed; do
      typed[-1]=()
      ( words=("$cli" "${typed[@]}"); CURRENT=${#words}; source $script )
      print $'"'"'\x1e'"'"'
    done' _ "$source_dir/data/completions/_pitwright-cli" "$cli" <"$harness/cases"
}
sorted() { printf '%s\n' "$@" | grep -v '^$' | sort || true; }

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

# The answers, folders without their slash, compared case by case.
"ask_$shell" >"$harness/answers" 2>"$harness/errors" || fail "the $shell harness failed: $(cat "$harness/errors")"
mapfile -t lines <"$harness/answers"
index=0
block=()
for line in "${lines[@]}"; do
  if [ "$line" != $'\x1e' ]; then
    block+=("${line%/}")
    continue
  fi
  got=$(sorted "${block[@]}")
  [ "$got" = "${case_expected[index]}" ] ||
    fail "${case_what[index]}: offered [$(echo $got)], expected [$(echo ${case_expected[index]})]"
  index=$((index + 1))
  block=()
done
[ "$index" -eq "${#case_what[@]}" ] || fail "answers for $index of ${#case_what[@]} cases"

[ "$failures" -eq 0 ] || exit 1
echo "$shell completes the verbs, every option of every verb, their values and files (${#case_what[@]} cases)"
