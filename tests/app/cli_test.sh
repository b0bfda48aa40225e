#!/usr/bin/env bash
# The command line as a script uses it: no display, exit codes, output on the right stream.
set -u
vyr=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY QT_QPA_PLATFORM
export VYR_HOME="$work" XDG_CONFIG_HOME="$work/config"
failures=0
expect() {  # expect NAME WANTED-EXIT COMMAND...
  local name=$1 wanted=$2; shift 2
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$wanted" ]; then
    echo "FAIL $name: exit $got, wanted $wanted"; cat "$work/out" "$work/err"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

printf 'ID\t0401060\nNDOC\t15\n' | iconv -f utf-8 -t cp1251 >"$work/faulty.kyd"
printf 'ID\t9999999\n' >"$work/unknown.kyd"

expect "version needs no display" 0 "$vyr" --version
expect "help needs no display" 0 "$vyr" --help
expect "check of a faulty document" 1 "$vyr" --check "$work/faulty.kyd"
grep -q 'Отсутствует сумма платежа прописью' "$work/out" || { echo "FAIL check message missing"; failures=$((failures + 1)); }
expect "check of a missing file" 2 "$vyr" --check "$work/none.kyd"
[ -s "$work/err" ] || { echo "FAIL no reason on stderr"; failures=$((failures + 1)); }
expect "check of an unknown form" 2 "$vyr" --check "$work/unknown.kyd"
expect "check without a file" 2 "$vyr" --check

[ "$failures" -eq 0 ]
