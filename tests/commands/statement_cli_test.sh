#!/usr/bin/env bash
# Bank statements from the command line: one line per account, the warnings after it, the
# payments of the journal marked executed once, and the exit codes of good, faulty and
# unusable files (with several files, the worst). The program runs from a folder of the
# test's own, so the build's folder keeps no journal of the test.
set -u
built=$1
samples=$(cd "$(dirname "$0")/../exchange/samples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY QT_QPA_PLATFORM
export VYR_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/program" "$work/docs" "$work/home"
. "$(dirname "$0")/../common/cli_common.sh"
copy_program "$built" "$work/program"
vyr="$work/program/vyr"
lines() { wc -l <"$1" | tr -d ' '; }
cp1251() { iconv -f utf-8 -t cp1251 >"$1"; }

# Two payment orders of ours, one of them paid by the statement below.
for n in 14 15; do
  printf 'ID\t0401060\nNDOC\t%s\nDOC_DATE\t20.08.2018\nPLAT_ACC\t40702810400000004583\nSUM_NUMB\t%s\n' \
    "$n" "1000$n-50" | cp1251 "$work/docs/$n.kyd"
done
statement() {  # statement FILE CLOSING
  cp1251 "$1" <<TXT
1CClientBankExchange
ВерсияФормата=1.03
СекцияРасчСчет
ДатаНачала=20.08.2018
ДатаКонца=23.08.2018
РасчСчет=40702810400000004583
НачальныйОстаток=490661.75
ВсегоПоступило=0.00
ВсегоСписано=100014.50
КонечныйОстаток=$2
КонецРасчСчет
СекцияДокумент=Платежное поручение
Номер=14
Дата=20.08.2018
Сумма=100014.50
ПлательщикСчет=40702810400000004583
ДатаСписано=21.08.2018
КонецДокумента
КонецФайла
TXT
}
statement "$work/good.txt" 390647.25
statement "$work/faulty.txt" 390647.26
before=$(md5sum "$work/docs/14.kyd")

expect "journal of the documents" 0 "$vyr" --reindex "$work/docs"
expect "a statement of our order" 0 "$vyr" --import-statement "$work/good.txt"
# Sums as the window shows them: thousands parted by a no-break space, a comma before the kopecks.
want='40702810400000004583 20.08.2018–23.08.2018: остаток на начало 490 661,75, поступило 0,00, списано 100 014,50, остаток на конец 390 647,25; 1 операция, исполнено наших: 1, нет в журнале: 0'
[ "$(head -1 "$work/out")" = "$want" ] || fail "account line: $(head -1 "$work/out")"
grep -q '^счёт 40702810400000004583: платежное поручение № 15 от 20.08.2018 на 100 015,50 есть в журнале, но не в выписке$' \
  "$work/out" || fail "the unpaid order is not listed: $(cat "$work/out")"
[ "$(lines "$work/out")" = 2 ] || fail "lines: $(cat "$work/out")"
marks() { grep -rh executed "$work" --include=actions.log | wc -l; }
[ "$(marks)" = 1 ] || fail "one mark in the log: $(grep -rh executed "$work" --include=actions.log)"
expect "the same statement again" 0 "$vyr" --import-statement "$work/good.txt"
grep -q 'исполнено наших: 1, нет в журнале: 0$' "$work/out" || fail "second load: $(cat "$work/out")"
[ "$(marks)" = 1 ] || fail "marked twice"
[ "$(md5sum "$work/docs/14.kyd")" = "$before" ] || fail "the document file changed"

expect "a real statement, partly exported" 0 "$vyr" --import-statement "$samples/dronm-clbnk_kl_to_1c.txt"
[ "$(lines "$work/out")" = 3 ] || fail "partial export lines: $(cat "$work/out")"
grep -q '^счёт 40702810000000074935: списано по операциям 169 992,00, в разделе счёта 789 647,44' "$work/out" ||
  fail "turnover warning: $(cat "$work/out")"
expect "a statement that does not add up" 1 "$vyr" --import-statement "$work/faulty.txt"
grep -q '^счёт 40702810400000004583: .*(разница 0,01)$' "$work/out" || fail "fault line: $(cat "$work/out")"
expect "a file of documents only" 2 "$vyr" --import-statement "$samples/dronm-clbnk_to_bank.txt"
grep -q 'СекцияРасчСчет' "$work/err" || fail "no reason: $(cat "$work/err")"
expect "a missing file" 2 "$vyr" --import-statement "$work/none.txt"
expect "no file at all" 2 "$vyr" --import-statement
expect "several files: the worst is a faulty one" 1 "$vyr" --import-statement "$work/good.txt" "$work/faulty.txt" \
  "$samples/kilylabs_one_day.txt"
[ "$(grep -c '^4070281' "$work/out")" = 3 ] || fail "one line per account: $(cat "$work/out")"
expect "several files: an unusable one is worse" 2 "$vyr" --import-statement "$work/faulty.txt" "$work/none.txt"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
