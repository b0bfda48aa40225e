#!/usr/bin/env bash
# The exchange commands where an office puts them to the test: an import stopped half-way,
# file names that are not UTF-8, a data place the environment does not name. The program runs
# from a program folder of the test's own.
set -u
built=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY QT_QPA_PLATFORM
export VYR_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/program" "$work/home"
. "$(dirname "$0")/../common/cli_common.sh"
copy_program "$built" "$work/program"
vyr="$work/program/vyr"
log="$work/program/journal/actions.log"

# orders FILE COUNT: an exchange file of COUNT payment orders, numbered 1..COUNT.
orders() {
  {
    printf '1CClientBankExchange\nВерсияФормата=1.03\nКодировка=Windows\n'
    for i in $(seq 1 "$2"); do
      printf 'СекцияДокумент=Платежное поручение\nНомер=%s\nДата=05.12.2026\nСумма=100.00\n' "$i"
      printf 'Получатель1=ООО Лютик\nНазначениеПлатежа=Оплата %s\nКонецДокумента\n' "$i"
    done
    printf 'КонецФайла\n'
  } | iconv -f utf-8 -t cp1251 >"$1"
}

# An import stopped by SIGTERM half-way: every document it wrote is in the action log but the
# one it was writing, and a rebuild knows them all.
orders "$work/many.txt" 20000
"$vyr" --import-1c "$work/many.txt" --to "$work/stopped" >"$work/out" 2>"$work/err" &
importer=$!
for _ in $(seq 1 600); do
  [ "$(ls "$work/stopped" 2>/dev/null | wc -l)" -ge 300 ] && break
  sleep 0.05
done
kill -TERM "$importer"
wait "$importer"
written=$(ls "$work/stopped" | grep -c '\.kyd$')
logged=$(cat "$log" 2>/dev/null | grep -c $'\timported\t')
if [ "$written" -lt 300 ] || [ "$written" -ge 20000 ]; then
  fail "the import was not stopped half-way: $written documents"
elif [ "$logged" -lt $((written - 1)) ]; then
  fail "an import stopped half-way logged $logged of its $written documents"
else
  echo "ok   an import stopped half-way logged $logged of its $written documents"
fi
expect "reindex after the stopped import" 0 "$vyr" --reindex
known=$(env -u LD_PRELOAD python3 -c "import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(\"SELECT COUNT(*) FROM documents WHERE path LIKE ?\", (sys.argv[2] + '/%',)).fetchone()[0])" \
  "$work/program/journal/journal.sqlite" "$work/stopped")
[ "$known" = "$written" ] || fail "the rebuilt journal knows $known of the $written documents of the stopped import"

[ "$failures" -eq 0 ]
