#!/usr/bin/env bash
# The organisations on the command line: the list, the one --organisation names for the export
# and the payment report, and the refusals.
set -u
built=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY QT_QPA_PLATFORM
export VYR_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/home" "$work/config/vyr"
. "$(dirname "$0")/../common/cli_common.sh"
copy_program_with_data "$built" "$work/program"
vyr="$work/program/vyr"
samples=$(cd "$(dirname "$0")/../../resources/samples" && pwd)
today=$(date +%d.%m.%Y)  # once: a run may cross midnight

# The own requisites of a profile from before organisations: those of the sample order's payer.
printf '[0401060]\r\nPltInn=7701234560\r\nPltKpp=770101001\r\nPltAcc=40702810200000012345\r\nStartNo=40\r\n' \
  >"$work/config/vyr/vyr_l.ini"
expect "the list of an older profile" 0 "$vyr" --organisations
[ "$(cat "$work/out")" = "$(printf '1\t7701234560\t770101001\t\t40702810200000012345\tтекущая')" ] ||
  fail "the list: $(cat "$work/out")"
grep -q '^0401060-[0-9]*=40' "$work/program/organisations/1.ini" || fail "the counter did not go on: $(cat "$work/program/organisations/1.ini")"

# A second organisation, and an order of it: the sample with another payer.
printf '[Organisation]\r\nName=ООО Лютик\r\nInn=7702000004\r\n[Account1]\r\nNumber=40702810400000000005\r\n' |
  iconv -f utf-8 -t cp1251 >"$work/program/organisations/2.ini"
iconv -f cp1251 -t utf-8 "$samples/payment-order.kyd" |
  sed -e 's/^PLAT_INN\t.*/PLAT_INN\t7702000004/' -e 's/^PLAT_ACC\t.*/PLAT_ACC\t40702810400000000005/' \
    -e "s/^DOC_DATE\t.*/DOC_DATE\t$today/" |
  iconv -f utf-8 -t cp1251 >"$work/second.kyd"
expect "two organisations listed" 0 "$vyr" --organisations
[ "$(wc -l <"$work/out")" = 2 ] || fail "two lines wanted: $(cat "$work/out")"
grep -q "^2	7702000004		ООО Лютик	40702810400000000005$" "$work/out" || fail "the second: $(cat "$work/out")"

expect "an export of two organisations' documents" 2 "$vyr" --export-1c "$work/both.txt" "$samples/payment-order.kyd" "$work/second.kyd"
grep -q 'документы разных организаций не выгружаются в один файл' "$work/err" || fail "no reason: $(cat "$work/err")"
[ ! -e "$work/both.txt" ] || fail "a file was written"
expect "an export for one organisation of another's document" 2 \
  "$vyr" --organisation 7702000004 --export-1c "$work/one.txt" "$samples/payment-order.kyd"
grep -q 'документ не организации с ИНН 7702000004 (ИНН 7701234560)' "$work/err" || fail "no reason: $(cat "$work/err")"
expect "an export for the organisation named by its name" 0 \
  "$vyr" --organisation лютик --export-1c "$work/one.txt" "$work/second.kyd"
grep -q 'Выгружено: 1 документ' "$work/out" || fail "not exported: $(cat "$work/out")"

expect "an organisation not in the list" 2 "$vyr" --organisation 7709999999 --report 01.01.2026 31.12.2026
grep -q 'организации «7709999999» нет в списке' "$work/err" || fail "no reason: $(cat "$work/err")"
printf '[Organisation]\r\nName=ООО Лютик-2\r\nInn=7703000003\r\n' | iconv -f utf-8 -t cp1251 >"$work/program/organisations/3.ini"
expect "a name two organisations have" 2 "$vyr" --organisation Лютик --report 01.01.2026 31.12.2026
grep -q 'подходят несколько организаций' "$work/err" || fail "no reason: $(cat "$work/err")"
expect "an organisation for a command that takes none" 2 "$vyr" --organisation 7702000004 --check "$work/second.kyd"

# The report of one organisation counts its documents only (the sample's date and the second's).
mkdir -p "$work/docs"
cp "$samples/payment-order.kyd" "$work/second.kyd" "$work/docs/"
expect "the journal of both" 0 "$vyr" --reindex "$work/docs"
expect "the report of all" 0 "$vyr" --report 01.01.2026 "$today"
all=$(cat "$work/out")
expect "the report of the second" 0 "$vyr" --organisation 7702000004 --report 01.01.2026 "$today"
# The sample order (February 2026) is the first organisation's; the second's are of today.
case "$all" in *";02.2026;"*) ;; *) fail "the sample is not in the report of all: $all" ;; esac
grep -q ';02.2026;' "$work/out" && fail "the first's order in the second's report: $(cat "$work/out")"
grep -q ";${today#*.};" "$work/out" || fail "the second's orders not in its report: $(cat "$work/out")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
