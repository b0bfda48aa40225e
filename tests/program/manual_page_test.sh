#!/usr/bin/env bash
# The manual page against the program: every option `vyr --help` lists has an item under
# OPTIONS and every item there is an option of --help; every environment variable the program
# reads is under ENVIRONMENT; the page has the sections a manual page of a command has, and
# man renders it without a warning (as lintian asks).
set -u
vyr=$1
page=$2    # the page as the build configured it (build/vyr.1)
source=$3  # the source root, whose program folders are searched for the variables read
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
unset DISPLAY QT_QPA_PLATFORM

# The options of --help: the lines of the option column, before the gap to the description.
help_options() {
  "$vyr" --help | sed -n 's/^  \(-[^ ].*\)$/\1/p' | sed 's/   .*$//' | tr ',' '\n' |
    sed -n 's/^ *\(--*[a-z0-9][a-z0-9-]*\).*$/\1/p' | sort -u
}
# The options named by the tag lines (the line after .TP) of the section OPTIONS.
page_options() {
  awk '/^\.SH /{section=$0} section==".SH OPTIONS" && tagged {print} {tagged = ($0 == ".TP")}' "$page" |
    sed 's/\\-/-/g' | grep -o -- '--*[a-z0-9][a-z0-9-]*' | sort -u
}
section() { awk -v name=".SH $1" '/^\.SH /{inside = ($0 == name); next} inside' "$page"; }

help=$(help_options)
manual=$(page_options)
[ -n "$help" ] || fail "no option read from vyr --help"
[ "$(echo "$help" | wc -l)" -ge 10 ] || fail "too few options read from vyr --help: $help"
for option in $help; do
  echo "$manual" | grep -qx -- "$option" || fail "$option of vyr --help has no item under OPTIONS of the manual page"
done
for option in $manual; do
  echo "$help" | grep -qx -- "$option" || fail "$option is described in the manual page but vyr --help has no such option"
done

for name in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
  grep -qx ".SH \"\\?$name\"\\?" "$page" || fail "no section $name"
done
# Each exit code the commands give is explained.
for code in 0 1 2; do
  section "EXIT STATUS" | grep -qx "\.B $code" || fail "exit code $code not under EXIT STATUS"
done
# The variables the program reads (getenv, qEnvironmentVariable...), each under ENVIRONMENT.
variables=$(cd "$source" && grep -rhoE '(getenv|qEnvironmentVariable[A-Za-z]*)\("[A-Z_][A-Z0-9_]*"' \
              core vocab store forms exchange journal documents print qt program commands gui |
            sed 's/.*("//; s/"$//' | sort -u)
[ -n "$variables" ] || fail "no environment variable found in the sources"
environment=$(section ENVIRONMENT)
for variable in $variables; do
  echo "$environment" | grep -qx "\.B $variable" || fail "the program reads $variable, not under ENVIRONMENT"
done
grep -q '^\.TH VYR 1 .*"vyr [0-9]' "$page" || fail "the title line names no version"
grep -q '@[A-Z_]*@' "$page" && fail "a placeholder left in the page"

# Rendered as lintian renders it: any warning of groff fails.
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q -- '--import-statement' || fail "the page does not render"
else
  fail "man is missing (package man-db)"
fi

[ "$failures" -eq 0 ] && echo "the manual page lists every option of vyr --help and no other"
[ "$failures" -eq 0 ]
