#!/usr/bin/env bash
# The journal from the command line: --reindex over folders, --report into a CSV file, a
# damaged index rebuilt, a read-only data place that reads but does not write. The program
# runs from a program folder of the test's own (a copy of the executable and its modules), so the
# build's folder keeps no journal of the test.
set -u
built=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY QT_QPA_PLATFORM
export VYR_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/program/hist/20260301" "$work/docs/2026/march" "$work/home"
. "$(dirname "$0")/../common/cli_common.sh"
copy_program "$built" "$work/program"
vyr="$work/program/vyr"
document() {  # document FILE FORM NUMBER DATE RECIPIENT INN SUM KBK
  printf 'ID\t%s\nNDOC\t%s\nDOC_DATE\t%s\nPOLU_NAME\t%s\nPOLU_INN\t%s\nSUM_NUMB\t%s\nCODBCLAS\t%s\n' \
    "$2" "$3" "$4" "$5" "$6" "$7" "$8" | iconv -f utf-8 -t cp1251 >"$1"
}
document "$work/docs/a.kyd" 0401060 1 15.01.2026 'ООО «Лютик»' 5260123456 1000-50 ''
document "$work/docs/2026/b.kyd" 0401060 2 20.01.2026 'ООО «Лютик»' 5260123456 99-50 0
document "$work/docs/2026/march/c.kyd" 0401060 3 2.3.2026 'УФК по г. Москве' 7701060052 5000-00 18210102010011000110
document "$work/program/hist/20260301/copy.kyd" 0401061 4 01.03.2026 'АО «Пион; и К»' 7719876543 10-5 ''
printf 'not a document' >"$work/docs/2026/broken.kyd"
head -c 2000000 /dev/zero >"$work/docs/2026/huge.kyd"

expect "reindex with folders" 0 "$vyr" --reindex "$work/docs"
grep -q '6 документов, из них нечитаемых: 2' "$work/out" || fail "reindex counts: $(cat "$work/out")"
expect "reindex of a missing folder" 2 "$vyr" --reindex "$work/none"
grep -q 'не найдена' "$work/err" || fail "no reason for the missing folder"

bom=$(printf '\xef\xbb\xbf')
cat >"$work/expected.csv" <<CSV
${bom}Получатель;ИНН;КБК;Месяц;Документов;Сумма
"АО «Пион; и К»";7719876543;;03.2026;1;10.05
"АО «Пион; и К»";7719876543;;Итого;1;10.05
ООО «Лютик»;5260123456;;01.2026;2;1100.00
ООО «Лютик»;5260123456;;Итого;2;1100.00
УФК по г. Москве;;18210102010011000110;03.2026;1;5000.00
УФК по г. Москве;;18210102010011000110;Итого;1;5000.00
Итого за период;;;;4;6110.05
CSV
sed -i 's/$/\r/' "$work/expected.csv"
expect "report into a CSV file" 0 "$vyr" --report 01.01.2026 31.03.2026 --csv "$work/report.csv"
cmp -s "$work/report.csv" "$work/expected.csv" || { fail "report CSV differs"; diff "$work/report.csv" "$work/expected.csv" | cat -A | head; }
expect "report of January on the standard output" 0 "$vyr" --report 1.1.2026 31.01.2026
grep -q '^Итого за период;;;;2;1100.00' "$work/out" || fail "January total: $(cat "$work/out")"
expect "report with a bad date" 2 "$vyr" --report 32.01.2026 31.03.2026 --csv "$work/x.csv"
expect "report ending before it begins" 2 "$vyr" --report 01.04.2026 31.03.2026
expect "report without its period" 2 "$vyr" --report 01.01.2026
[ ! -e "$work/x.csv" ] || fail "a CSV was written for a bad period"

# Another program's transaction: a run waits for it, and when it lasts too long says so.
hold() {  # hold SECONDS: a write transaction on the index for that long, in the background
  # (on the real clock: under a fake one the interpreter's monotonic sleep is refused)
  env -u LD_PRELOAD python3 - "$work/program/journal/journal.sqlite" "$1" <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
open(sys.argv[1] + ".held", "w").close()
time.sleep(float(sys.argv[2]))
db.execute("COMMIT")
PY
  holder=$!
  while [ ! -e "$work/program/journal/journal.sqlite.held" ]; do sleep 0.05; done
  rm -f "$work/program/journal/journal.sqlite.held"
}
hold 1
expect "reindex waits for a short transaction of another program" 0 "$vyr" --reindex
wait "$holder"
hold 7
expect "reindex gives up on a long one and says so" 2 "$vyr" --reindex
grep -q 'занят другой программой' "$work/err" || fail "busy journal not reported: $(cat "$work/err")"
wait "$holder"
expect "the journal is whole after both" 0 "$vyr" --report 01.01.2026 31.03.2026 --csv "$work/after-busy.csv"
cmp -s "$work/after-busy.csv" "$work/expected.csv" || fail "the journal changed under the busy runs"

# A damaged index is moved aside with its date and rebuilt from the log, which recorded the folder.
printf 'garbage%.0s' $(seq 1 2000) >"$work/program/journal/journal.sqlite"
rm -f "$work/program/journal/journal.sqlite-wal" "$work/program/journal/journal.sqlite-shm"
expect "report over a damaged index" 0 "$vyr" --report 01.01.2026 31.03.2026 --csv "$work/again.csv"
grep -q 'поврежден' "$work/err" || fail "the user is not told of the damaged index"
ls "$work/program/journal/" | grep -q '^journal.sqlite.damaged-[0-9]\{8\}-[0-9]\{6\}$' || fail "no dated damaged file: $(ls "$work/program/journal")"
cmp -s "$work/again.csv" "$work/expected.csv" || { fail "the rebuilt journal reports otherwise"; diff "$work/again.csv" "$work/expected.csv"; }

# Pages in the middle of the index overwritten (a bad sector): found when the index is opened,
# set aside and built again, whichever command meets it.
damage_middle() {
  local index="$work/program/journal/journal.sqlite" size
  size=$(stat -c %s "$index")
  head -c $((size * 15 / 100)) /dev/zero | tr '\0' 'Z' |
    dd of="$index" bs=1 seek=$((size * 38 / 100)) conv=notrunc status=none
}
damage_middle
expect "report over an index damaged in the middle" 0 "$vyr" --report 01.01.2026 31.03.2026 --csv "$work/middle.csv"
grep -q 'поврежден' "$work/err" || fail "the damage in the middle is not reported: $(cat "$work/err")"
cmp -s "$work/middle.csv" "$work/expected.csv" || fail "the journal rebuilt after the damage in the middle reports otherwise"
damage_middle
expect "reindex over an index damaged in the middle" 0 "$vyr" --reindex
grep -q 'поврежден' "$work/err" || fail "reindex does not report the damage: $(cat "$work/err")"
grep -q 'not an error' "$work/out" "$work/err" && fail "a message of the database library reached the user"
expect "the journal is whole after the reindex" 0 "$vyr" --report 01.01.2026 31.03.2026 --csv "$work/middle.csv"
cmp -s "$work/middle.csv" "$work/expected.csv" || fail "the reindexed journal reports otherwise"

# A read-only data place: a private mount namespace with the journal's folder bound read-only.
if unshare -m true 2>/dev/null; then
  journal="$work/program/journal"
  cat >"$work/readonly.sh" <<SH
mount --bind "$journal" "$journal" && mount -o remount,bind,ro "$journal" || exit 77
touch "$journal/probe" 2>/dev/null && exit 78
"$vyr" --reindex >"$work/ro-reindex.out" 2>"$work/ro-reindex.err"; echo \$? >"$work/ro-reindex.rc"
"$vyr" --report 01.01.2026 31.03.2026 --csv "$work/ro.csv" 2>"$work/ro-report.err"; echo \$? >"$work/ro-report.rc"
SH
  unshare -m bash "$work/readonly.sh"
  rc=$?
  if [ "$rc" -eq 77 ]; then
    echo "skip read-only data place: a read-only bind mount is not allowed here"
  elif [ "$rc" -ne 0 ]; then
    fail "read-only data place: the mount stayed writable ($rc)"
  else
    [ "$(cat "$work/ro-reindex.rc")" = 2 ] || fail "reindex in a read-only place: exit $(cat "$work/ro-reindex.rc")"
    grep -q 'только для чтения' "$work/ro-reindex.err" || fail "reindex in a read-only place says: $(cat "$work/ro-reindex.err")"
    [ "$(cat "$work/ro-report.rc")" = 0 ] || fail "report in a read-only place: exit $(cat "$work/ro-report.rc") $(cat "$work/ro-report.err")"
    grep -q 'только для чтения' "$work/ro-report.err" || fail "report in a read-only place is silent about it"
    cmp -s "$work/ro.csv" "$work/expected.csv" || fail "the read-only journal reports otherwise"
    echo "ok   read-only data place"
  fi
else
  echo "skip read-only data place: no private mount namespace here (unshare -m refused)"
fi

# Documents imported from a bank file and exported to one are in the action log at once.
samples=$(cd "$(dirname "$0")/../exchange/samples" && pwd)
expect "import from a bank file" 0 "$vyr" --import-1c "$samples/dronm-clbnk_kl_to_1c.txt" --to "$work/from-bank"
[ "$(grep -c $'\timported\t' "$work/program/journal/actions.log")" = 2 ] || fail "imports not in the action log"
# An export records each document as exported once its file is written, and nothing when the
# file cannot be written. A payment order that today's checks pass, dated today.
order() {  # order FILE NUMBER
  { printf 'ID\t0401060\nNDOC\t%s\nDOC_DATE\t%s\nSUM_NUMB\t150000-00\n' "$2" "$(date +%d.%m.%Y)"
    printf 'SUM_TEXT\tСто пятьдесят тысяч рублей 00 копеек\nPLAT_INN\t7707083893\nPLAT_KPP\t773601001\n'
    printf 'PLAT_NAME\tООО «Ромашка»\nPLAT_ACC\t40702810938260104967\nBPLT_NAME\tПАО СБЕРБАНК г. Москва\n'
    printf 'BPLT_BIC\t044525225\nBPLT_ACC\t30101810400000000225\nPOLU_INN\t7727406020\nPOLU_KPP\t770801001\n'
    printf 'POLU_NAME\tООО «Лютик»\nPOLU_ACC\t40702810200000012345\nBPOL_NAME\tПАО СБЕРБАНК г. Москва\n'
    printf 'BPOL_BIC\t044525225\nBPOL_ACC\t30101810400000000225\nCODE\t0\nOCHER\t5\nNDS_PR\t22\nVID_OPER\t01\n'
    printf 'NDS\tОплата по договору 7 В т.ч. НДС 22%% - 27049-18\n'; } | iconv -f utf-8 -t cp1251 >"$1"
}
mkdir -p "$work/out-docs"
order "$work/out-docs/first.kyd" 401
order "$work/out-docs/second.kyd" 402
log="$work/program/journal/actions.log"
expect "an export into a folder that is not there" 2 "$vyr" --export-1c "$work/none/1c_to_kl.txt" \
  "$work/out-docs/first.kyd" "$work/out-docs/second.kyd"
[ ! -e "$work/none" ] || fail "the export made the folder it was not given"
[ "$(grep -c $'\texported\t' "$log")" = 0 ] || fail "an export that wrote no file is in the action log"
exported_rows() {
  python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT count(*) FROM documents WHERE last_action = 3").fetchone()[0])' \
    "$work/program/journal/journal.sqlite"
}
[ "$(exported_rows)" = 0 ] || fail "an export that wrote no file is in the journal's index"
# A full disk under the exchange file: the documents are read and written out before the
# write fails, and still none is recorded.
if unshare -m true 2>/dev/null; then
  mkdir -p "$work/full"
  cat >"$work/full.sh" <<SH
mount -t tmpfs -o size=64k tmpfs "$work/full" || exit 77
head -c 1000000 /dev/zero >"$work/full/filler" 2>/dev/null
"$vyr" --export-1c "$work/full/1c_to_kl.txt" "$work/out-docs/first.kyd" "$work/out-docs/second.kyd" \
  >"$work/full.out" 2>"$work/full.err"
echo \$? >"$work/full.rc"
SH
  unshare -m bash "$work/full.sh"
  if [ "$?" -eq 77 ]; then
    echo "skip export onto a full disk: no tmpfs may be mounted here"
  else
    before=$failures
    [ "$(cat "$work/full.rc")" = 2 ] || fail "an export onto a full disk: exit $(cat "$work/full.rc") $(cat "$work/full.err")"
    grep -q 'нет места на диске' "$work/full.err" || fail "an export onto a full disk says: $(cat "$work/full.err")"
    [ "$(grep -c $'\texported\t' "$log")" = 0 ] || fail "an export onto a full disk is in the action log"
    [ "$(exported_rows)" = 0 ] || fail "an export onto a full disk is in the journal's index"
    [ "$failures" = "$before" ] && echo "ok   export onto a full disk"
  fi
fi
expect "an export of two orders" 0 "$vyr" --export-1c "$work/1c_to_kl.txt" "$work/out-docs/first.kyd" "$work/out-docs/second.kyd"
[ "$(grep -c $'\texported\t0401060\t401\t' "$log")" = 1 ] || fail "the first export is not in the action log: $(cat "$log")"
[ "$(grep -c $'\texported\t0401060\t402\t' "$log")" = 1 ] || fail "the second export is not in the action log"
grep $'\texported\t' "$log" | grep -q "$work/out-docs/first.kyd" || fail "the export is logged without its file's path"
[ "$(exported_rows)" = 2 ] || fail "the exported orders are not exported in the journal's index: $(exported_rows)"
[ "$failures" -eq 0 ]
