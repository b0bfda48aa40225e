#!/usr/bin/env bash
# The completion for bash, sourced as bash-completion loads it, on a folder of files: options
# from the program's own --help, documents (.kyd, any letter case) and folders by default,
# and each option's kind of file after it.
set -u
vyr=$1
completion=$2
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
unset DISPLAY QT_QPA_PLATFORM
[ -r /usr/share/bash-completion/bash_completion ] || { echo "FAIL bash-completion is missing (package bash-completion)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir folder
touch order.kyd "Платёж 2.KYD" notes.txt statement.txt out.pdf banks.zip ed807.xml bnkseek.dbf scan.png report.csv

# The completions of a command line whose last word is being typed, one per line, sorted.
complete_words() {
  bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$0"
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vyr "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' "$completion" "$@" | sed '/^$/d' | LC_ALL=C sort
}
expect() {
  local what=$1 wanted=$2
  shift 2
  local got
  got=$(complete_words "$@" | tr '\n' ' ')
  [ "$got" = "$wanted" ] || fail "$what: completing '$*' gave '$got', wanted '$wanted'"
}

# Registered for vyr as bash-completion registers it.
bash --norc --noprofile -c 'source /usr/share/bash-completion/bash_completion; source "$0"; complete -p vyr' \
  "$completion" | grep -q -- '-F _vyr vyr$' || fail "the file registers no completion for vyr"

expect "an option" "--pdf " "$vyr" --pd
expect "the options of one beginning" "--import-1c --import-banks --import-statement " "$vyr" --im
# Every long option of --help, from its first letters; nothing that is not an option of --help.
help=$("$vyr" --help | sed -n 's/^  \(-[^ ].*\)$/\1/p' | sed 's/   .*$//' | tr ',' '\n' |
       sed -n 's/^ *\(--[a-z0-9][a-z0-9-]*\).*$/\1/p' | LC_ALL=C sort -u)
[ -n "$help" ] || fail "no option read from vyr --help"
for option in $help; do
  prefix=${option:0:4}
  wanted=$(echo "$help" | grep -- "^$prefix" | tr '\n' ' ')
  expect "the options beginning $prefix" "$wanted" "$vyr" "$prefix"
done
expect "every option after a dash alone" "$(echo "$help" | tr '\n' ' ')" "$vyr" --

expect "documents and folders" "folder order.kyd Платёж 2.KYD " "$vyr" ""
expect "a document by its first letters" "order.kyd " "$vyr" or
expect "documents to check" "folder order.kyd Платёж 2.KYD " "$vyr" --check ""
expect "the PDF file to write" "folder out.pdf " "$vyr" --pdf ""
expect "documents after the PDF file" "folder order.kyd Платёж 2.KYD " "$vyr" --pdf out.pdf ""
expect "a directory of banks" "banks.zip bnkseek.dbf ed807.xml folder " "$vyr" --import-banks ""
expect "an exchange file" "folder notes.txt statement.txt " "$vyr" --import-1c ""
expect "the folder of imported documents" "folder " "$vyr" --import-1c notes.txt --to ""
expect "pictures and PDF files with QR codes" "folder out.pdf scan.png " "$vyr" --from-qr ""
expect "statements" "folder notes.txt statement.txt " "$vyr" --import-statement ""
expect "folders to index" "folder " "$vyr" --reindex ""
expect "the CSV file of the report" "folder report.csv " "$vyr" --report 01.01.2027 31.01.2027 --csv ""
expect "no file for a number of copies" "" "$vyr" --pdf out.pdf order.kyd --copies ""

[ "$failures" -eq 0 ] && echo "bash completes vyr's options and files"
[ "$failures" -eq 0 ]
