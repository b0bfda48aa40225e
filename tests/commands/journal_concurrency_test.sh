#!/usr/bin/env bash
# Two programs on one journal at once, many times over, counted: two loads of one statement at
# once mark each order executed once. The program runs from a folder of the test's own.
set -u
built=$1
runs=${2:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY QT_QPA_PLATFORM
export VYR_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/program" "$work/home"
. "$(dirname "$0")/../common/cli_common.sh"
copy_program "$built" "$work/program"
vyr="$work/program/vyr"
journal="$work/program/journal"

# Payment orders of one account, and a statement that debits every one of them.
account=40702810400000004583
orders() {  # orders FOLDER COUNT
  mkdir -p "$1"
  awk -v n="$2" -v docs="$1" -v account="$account" 'BEGIN {
    for (i = 1; i <= n; i++) {
      file = docs "/" i ".kyd"
      printf "ID\t0401060\nNDOC\t%d\nDOC_DATE\t20.08.2018\nPLAT_ACC\t%s\nSUM_NUMB\t%d-00\n", i, account, 100 + i > file
      close(file)
    }
  }'
}
statement() {  # statement FILE COUNT
  awk -v n="$2" -v account="$account" 'BEGIN {
    total = 0
    for (i = 1; i <= n; i++) total += 100 + i
    printf "1CClientBankExchange\nВерсияФормата=1.03\nСекцияРасчСчет\nДатаНачала=20.08.2018\n"
    printf "ДатаКонца=23.08.2018\nРасчСчет=%s\nНачальныйОстаток=%d.00\nВсегоПоступило=0.00\n", account, total
    printf "ВсегоСписано=%d.00\nКонечныйОстаток=0.00\nКонецРасчСчет\n", total
    for (i = 1; i <= n; i++)
      printf "СекцияДокумент=Платежное поручение\nНомер=%d\nДата=20.08.2018\nСумма=%d.00\nПлательщикСчет=%s\nДатаСписано=21.08.2018\nКонецДокумента\n", i, 100 + i, account
    printf "КонецФайла\n"
  }' >"$1"
}

# The same statement loaded by two programs at once, each time into a journal never marked.
few=100
orders "$work/few" "$few"
statement "$work/few.txt" "$few"
doubled=0
for run in $(seq 1 "$runs"); do
  rm -rf "$journal"
  "$vyr" --reindex "$work/few" >/dev/null 2>&1 || fail "run $run: reindex failed"
  "$vyr" --import-statement "$work/few.txt" >"$work/first.out" 2>"$work/first.err" &
  first=$!
  "$vyr" --import-statement "$work/few.txt" >"$work/second.out" 2>"$work/second.err"
  wait "$first"
  marks=$(grep -c $'\texecuted\t' "$journal/actions.log")
  [ "$marks" -eq "$few" ] || {
    doubled=$((doubled + 1))
    echo "run $run: $marks marks for $few orders"
  }
done
[ "$doubled" -eq 0 ] && echo "ok   two loads of one statement at once: $runs runs" ||
  fail "two loads of one statement at once marked a wrong number of times in $doubled of $runs runs"
[ "$failures" -eq 0 ]
