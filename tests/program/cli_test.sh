#!/usr/bin/env bash
# The command line as a script uses it: no display, exit codes, output on the right stream.
set -u
vyr=$1
version=$2  # the version the build was configured with
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY QT_QPA_PLATFORM
export VYR_HOME="$work" XDG_CONFIG_HOME="$work/config"
. "$(dirname "$0")/../common/cli_common.sh"
copy_program_with_data "$vyr" "$work/built"
vyr="$work/built/vyr"

printf 'ID\t0401060\nNDOC\t15\n' | iconv -f utf-8 -t cp1251 >"$work/faulty.kyd"
printf 'ID\t9999999\n' >"$work/unknown.kyd"

expect "version needs no display" 0 "$vyr" --version
[ "$(head -n 1 "$work/out")" = "vyr $version" ] || { echo "FAIL --version printed '$(head -n 1 "$work/out")', wanted 'vyr $version'"; failures=$((failures + 1)); }
expect "help needs no display" 0 "$vyr" --help
expect "check of a faulty document" 1 "$vyr" --check "$work/faulty.kyd"
grep -q 'Отсутствует сумма платежа прописью' "$work/out" || { echo "FAIL check message missing"; failures=$((failures + 1)); }
expect "check of a missing file" 2 "$vyr" --check "$work/none.kyd"
[ -s "$work/err" ] || { echo "FAIL no reason on stderr"; failures=$((failures + 1)); }
expect "check of an unknown form" 2 "$vyr" --check "$work/unknown.kyd"
expect "check without a file" 2 "$vyr" --check

# The headless commands start no GUI: a platform that cannot start (X without a display) does
# not stop them, and the program itself links none of the GUI, SQLite or zip libraries (the
# modules beside it do, for the commands that need them).
expect "check with a platform that cannot start" 1 env QT_QPA_PLATFORM=xcb "$vyr" --check "$work/faulty.kyd"
expect "check with Qt's own options" 1 "$vyr" --check "$work/faulty.kyd" -platform xcb -style fusion --reverse
expect "an option of a command without the command" 2 "$vyr" --copies 3 "$work/faulty.kyd"
expect "a printer without the print command" 2 "$vyr" --printer office "$work/faulty.kyd"
grep -q 'не указана команда' "$work/err" || fail "no reason for an option without its command: $(cat "$work/err")"
expect "version with a platform that cannot start" 0 env QT_QPA_PLATFORM=xcb "$vyr" --version
expect "help with a platform that cannot start" 0 env QT_QPA_PLATFORM=xcb "$vyr" --help
needed=$(readelf -d "$vyr" | awk '/NEEDED/ {print $NF}')
for library in Qt6Gui Qt6Widgets Qt6PrintSupport libsqlite3 libzip fontconfig; do
  case "$needed" in *"$library"*) fail "the program links $library: $needed" ;; esac
done
# The window's module: no network library (the running window is reached over a plain local
# socket), no chart library (the payment report draws its own chart) and no zip library (a
# directory is imported through the commands module).
gui_needed=$(readelf -d "$(dirname "$vyr")/vyr_gui.so" | awk '/NEEDED/ {print $NF}')
[ -n "$gui_needed" ] || fail "the window's module was not read beside the program"
for library in Qt6Network Qt6Charts Qt6OpenGL libzip libcrypto; do
  case "$gui_needed" in *"$library"*) fail "the window's module links $library: $gui_needed" ;; esac
done

# PDF output: one page per copy, copies from the profile unless --copies says otherwise.
samples=$(cd "$(dirname "$0")/../../resources/samples" && pwd)
# Printing on a printer with no print server to reach (the printing itself: the test
# cups_printing): the printer is not found, nothing printed, no history copy.
expect "print on a printer of no print server" 2 env CUPS_SERVER="$work/no-server.sock" \
  "$vyr" --print "$samples/payment-order.kyd" --printer office
grep -q 'Принтер «office» не найден в системе печати' "$work/err" || fail "no reason for an unknown printer: $(cat "$work/err")"
[ ! -e "$work/built/hist/$(date +%Y%m%d)" ] || fail "a print that printed nothing left a history copy"
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
expect "pdf with two copies" 0 "$vyr" --pdf "$work/two.pdf" "$samples/payment-order.kyd" --copies 2
[ "$(pages "$work/two.pdf")" = 2 ] || { echo "FAIL two copies gave $(pages "$work/two.pdf") pages"; failures=$((failures + 1)); }
expect "pdf with the default copies" 0 "$vyr" --pdf "$work/four.pdf" "$samples/payment-request.kyd"
[ "$(pages "$work/four.pdf")" = 4 ] || { echo "FAIL default copies gave $(pages "$work/four.pdf") pages"; failures=$((failures + 1)); }
mkdir -p "$work/config/vyr"
printf '[040106X]\r\nnCopyes=1\r\n' >"$work/config/vyr/vyr_l.ini"
expect "pdf with nCopyes 1" 0 "$vyr" --pdf "$work/one.pdf" "$samples/payment-order.kyd"
[ "$(pages "$work/one.pdf")" = 1 ] || { echo "FAIL nCopyes 1 gave $(pages "$work/one.pdf") pages"; failures=$((failures + 1)); }
pdftotext "$work/one.pdf" - | grep -q 'ПЛАТЕЖНОЕ ПОРУЧЕНИЕ' || { echo "FAIL PDF text not selectable"; failures=$((failures + 1)); }
# Several documents into one PDF: each with its copies, in the order given; all of them or nothing.
page_text() { pdftotext -f "$2" -l "$2" "$1" - 2>/dev/null | tr -s ' \n' ' '; }
expect "pdf of two documents" 0 "$vyr" --pdf "$work/both.pdf" "$samples/payment-order.kyd" "$samples/payment-request.kyd" --copies 2
[ "$(pages "$work/both.pdf")" = 4 ] || fail "two documents of two copies gave $(pages "$work/both.pdf") pages"
for page in 1 2; do page_text "$work/both.pdf" $page | grep -q 'ПЛАТЕЖНОЕ ПОРУЧЕНИЕ' || fail "page $page is not the order"; done
for page in 3 4; do page_text "$work/both.pdf" $page | grep -q 'ПЛАТЕЖНОЕ ТРЕБОВАНИЕ' || fail "page $page is not the request"; done
expect "pdf of three documents with the copies of the settings" 0 "$vyr" --pdf "$work/three.pdf" \
  "$samples/payment-request.kyd" "$samples/payment-order.kyd" "$samples/payment-request.kyd"
[ "$(pages "$work/three.pdf")" = 3 ] || fail "three documents of nCopyes 1 gave $(pages "$work/three.pdf") pages"
page_text "$work/three.pdf" 2 | grep -q 'ПЛАТЕЖНОЕ ПОРУЧЕНИЕ' || fail "the second document is not on the second page"
both_before=$(md5sum <"$work/both.pdf")
for bad in "$work/none.kyd" "$work/unknown.kyd"; do
  expect "pdf of documents one of which is unusable ($(basename "$bad"))" 2 \
    "$vyr" --pdf "$work/both.pdf" "$samples/payment-order.kyd" "$bad" "$samples/payment-request.kyd"
  grep -qF "$bad" "$work/err" || { fail "the unusable document is not named"; cat "$work/err"; }
  [ "$(md5sum <"$work/both.pdf")" = "$both_before" ] || fail "the earlier PDF was changed by a print that failed"
done
expect "pdf of two unusable documents" 2 "$vyr" --pdf "$work/new.pdf" "$work/none.kyd" "$samples/payment-order.kyd" "$work/unknown.kyd"
{ grep -qF "$work/none.kyd" "$work/err" && grep -qF "$work/unknown.kyd" "$work/err"; } ||
  { fail "not every unusable document is named"; cat "$work/err"; }
[ ! -e "$work/new.pdf" ] || fail "a PDF was made of documents one of which is unusable"
expect "pdf without documents" 2 "$vyr" --pdf "$work/new.pdf"
expect "pdf of a document given twice" 0 "$vyr" --pdf "$work/twice.pdf" "$samples/payment-order.kyd" "$samples/payment-order.kyd" --copies 1
[ "$(pages "$work/twice.pdf")" = 2 ] || fail "a document given twice gave $(pages "$work/twice.pdf") pages"
cp "$samples/payment-request.kyd" "$work/d2.kyd"
d2_before=$(md5sum <"$work/d2.kyd")
expect "pdf over the second of its documents" 2 timeout 20 "$vyr" --pdf "$work/d2.kyd" "$samples/payment-order.kyd" "$work/d2.kyd" --copies 1
grep -q 'это тот же файл, что и исходный' "$work/err" || { fail "no reason for printing over a document"; cat "$work/err"; }
[ "$(md5sum <"$work/d2.kyd")" = "$d2_before" ] || fail "the print replaced its second document"
expect "pdf of an unknown form" 2 "$vyr" --pdf "$work/x.pdf" "$work/unknown.kyd"
[ ! -e "$work/x.pdf" ] || { echo "FAIL a PDF was left for an unusable document"; failures=$((failures + 1)); }
expect "pdf of a missing file" 2 "$vyr" --pdf "$work/x.pdf" "$work/none.kyd"
expect "pdf with a bad copies count" 2 "$vyr" --pdf "$work/x.pdf" "$samples/payment-order.kyd" --copies x

# The directory of banks: imported into a program folder of the test's own (the data folder
# for directories is beside the executable), refused whole when damaged, named by --version.
program="$work/program"
mkdir -p "$program"
copy_program "$vyr" "$program"
expect "reindex with a platform that cannot start" 0 env QT_QPA_PLATFORM=xcb "$program/vyr" --reindex
grep -q 'Журнал документов построен' "$work/out" || fail "reindex said: $(cat "$work/out" "$work/err")"
ed807=$(cd "$(dirname "$0")/../vocab/ed807" && pwd)
expect "import of a real directory" 0 "$program/vyr" --import-banks "$ed807/20260417_ED807_first40.xml"
grep -q 'Справочник БИК от 17.04.2026: 40 записей' "$work/out" || { echo "FAIL import summary"; cat "$work/out"; failures=$((failures + 1)); }
[ -s "$program/banks/directory.idx" ] || { echo "FAIL no compiled index"; failures=$((failures + 1)); }
expect "import of a damaged directory" 2 "$program/vyr" --import-banks "$ed807/20230818_ED807_mangled_first30.xml"
grep -q 'пространства имен' "$work/err" || { echo "FAIL damaged directory reason"; cat "$work/err"; failures=$((failures + 1)); }
expect "import of a missing file" 2 "$program/vyr" --import-banks "$work/none.xml"
printf 'ID\t0401060\nBPOL_BIC\t044525999\nBPLT_BIC\t049205931\n' >"$work/unknown-bik.kyd"
expect "check against the imported full directory" 1 "$program/vyr" --check "$work/unknown-bik.kyd"
grep -q '044525999 не найден в справочнике БИК' "$work/out" || { echo "FAIL unknown BIK not reported"; cat "$work/out"; failures=$((failures + 1)); }
grep -q '049205931 не найден' "$work/out" && { echo "FAIL a BIK of the directory reported"; failures=$((failures + 1)); }
expect "version names the directory in use" 0 "$program/vyr" --version
grep -q 'Справочник БИК от 17.04.2026: 40 записей' "$work/out" || { echo "FAIL version without the directory"; cat "$work/out"; failures=$((failures + 1)); }

# Exchange with bank clients: documents checked, then written as 1CClientBankExchange, and read back.
# A payment order that today's checks pass (real check digits and account keys), dated today.
# The day is taken once: a run that crosses midnight (make test-dates on 31 December) still
# looks for the file of the document's own date.
today=$(date +%d.%m.%Y)
{ printf 'ID\t0401060\nNDOC\t315\nDOC_DATE\t%s\nSUM_NUMB\t150000-00\n' "$today"
  printf 'SUM_TEXT\tСто пятьдесят тысяч рублей 00 копеек\nPLAT_INN\t7707083893\nPLAT_KPP\t773601001\n'
  printf 'PLAT_NAME\tООО «Ромашка»\nPLAT_ACC\t40702810938260104967\nBPLT_NAME\tПАО СБЕРБАНК г. Москва\n'
  printf 'BPLT_BIC\t044525225\nBPLT_ACC\t30101810400000000225\nPOLU_INN\t7727406020\nPOLU_KPP\t770801001\n'
  printf 'POLU_NAME\tООО «Лютик»\nPOLU_ACC\t40702810200000012345\nBPOL_NAME\tПАО СБЕРБАНК г. Москва\n'
  printf 'BPOL_BIC\t044525225\nBPOL_ACC\t30101810400000000225\nCODE\t0\nOCHER\t5\nNDS_PR\t22\nVID_OPER\t01\n'
  printf 'NDS\tОплата по договору 7 В т.ч. НДС 22%% - 27049-18\n'; } | iconv -f utf-8 -t cp1251 >"$work/order.kyd"
expect "a correct order passes its check" 0 "$vyr" --check "$work/order.kyd"
expect "export of a correct order" 0 "$vyr" --export-1c "$work/1c_to_kl.txt" "$work/order.kyd"
head -1 "$work/1c_to_kl.txt" | od -c | grep -q '\\r  \\n' || { echo "FAIL export line ends are not CR LF"; failures=$((failures + 1)); }
iconv -f cp1251 -t utf-8 "$work/1c_to_kl.txt" | grep -q '^Сумма=150000.00' || { echo "FAIL export sum"; failures=$((failures + 1)); }
expect "export with a faulty document" 1 "$vyr" --export-1c "$work/none.txt" "$work/order.kyd" "$work/faulty.kyd"
grep -q 'faulty.kyd: Отсутствует сумма платежа прописью' "$work/out" || { echo "FAIL export fault not named"; failures=$((failures + 1)); }
grep -q 'order.kyd:' "$work/out" && { echo "FAIL a correct document was named"; failures=$((failures + 1)); }
[ ! -e "$work/none.txt" ] || { echo "FAIL a file was written for a faulty document"; failures=$((failures + 1)); }
# A warning alone keeps no document from the bank: the file is written and the warning printed.
iconv -f cp1251 -t utf-8 "$work/order.kyd" | sed 's/^CODE\t.*/CODE\t424330352486400000000ЛС12/' | iconv -f utf-8 -t cp1251 >"$work/warned.kyd"
expect "export of a document with a warning" 0 "$vyr" --export-1c "$work/warned.txt" "$work/warned.kyd"
grep -q 'warned.kyd: Замечание: УИН в поле Код содержит буквы' "$work/out" || fail "export warning not listed: $(cat "$work/out")"
[ -s "$work/warned.txt" ] || fail "no file written for a document with a warning only"
expect "export of a missing document" 2 "$vyr" --export-1c "$work/none.txt" "$work/none.kyd"
expect "export without documents" 2 "$vyr" --export-1c "$work/none.txt"
expect "import of the exported file" 0 "$vyr" --import-1c "$work/1c_to_kl.txt" --to "$work/in"
imported="$work/in/0401060-315-$today.kyd"
[ -f "$imported" ] || { echo "FAIL imported document missing"; ls "$work/in"; failures=$((failures + 1)); }
expect "imported document passes its check" 0 "$vyr" --check "$imported"
expect "import again beside the first" 0 "$vyr" --import-1c "$work/1c_to_kl.txt" --to "$work/in"
[ -f "${imported%.kyd} (2).kyd" ] || { echo "FAIL second import replaced the first"; failures=$((failures + 1)); }
expect "import of a file that is not the format" 2 "$vyr" --import-1c "$work/faulty.kyd" --to "$work/in"
expect "import without a folder" 2 "$vyr" --import-1c "$work/1c_to_kl.txt"
{ iconv -f cp1251 -t utf-8 "$work/1c_to_kl.txt" | sed 's/^КонецФайла//'; printf 'СекцияДокумент=Платежное поручение\r\nСумма=x\r\nКонецДокумента\r\n'; } \
  | iconv -f utf-8 -t cp1251 >"$work/part.txt"
expect "import with a section that cannot be read" 1 "$vyr" --import-1c "$work/part.txt" --to "$work/part"
grep -q 'документ не прочитан' "$work/out" || { echo "FAIL unread section not named"; failures=$((failures + 1)); }

# Hostile outputs and sources: refused with the reason, at once, and nothing that existed changes.
cp "$samples/payment-order.kyd" "$work/d.kyd"
sum_before=$(md5sum <"$work/d.kyd")
expect "pdf over its own document" 2 timeout 20 "$vyr" --pdf "$work/d.kyd" "$work/d.kyd" --copies 1
grep -q 'это тот же файл, что и исходный' "$work/err" || { echo "FAIL no reason for the same file"; cat "$work/err"; failures=$((failures + 1)); }
ln -s d.kyd "$work/link.pdf"
expect "pdf over a link to its document" 2 timeout 20 "$vyr" --pdf "$work/link.pdf" "$work/d.kyd" --copies 1
[ "$(md5sum <"$work/d.kyd")" = "$sum_before" ] || { echo "FAIL the document was changed"; failures=$((failures + 1)); }
mkfifo "$work/fifo.pdf"
expect "pdf into a FIFO" 2 timeout 20 "$vyr" --pdf "$work/fifo.pdf" "$work/d.kyd" --copies 1
[ -p "$work/fifo.pdf" ] || { echo "FAIL the FIFO was replaced"; failures=$((failures + 1)); }
mkfifo "$work/fifo.kyd"
expect "check of a FIFO" 2 timeout 20 "$vyr" --check "$work/fifo.kyd"
expect "too many copies" 2 timeout 20 "$vyr" --pdf "$work/many.pdf" "$work/d.kyd" --copies 1000000
[ ! -e "$work/many.pdf" ] || { echo "FAIL a PDF was made for a million copies"; failures=$((failures + 1)); }
if grep -q 'Q[A-Z][a-zA-Z]*:' "$work/err"; then echo "FAIL a Qt warning in the message"; cat "$work/err"; failures=$((failures + 1)); fi
expect "unknown option is a usage error" 2 "$vyr" --no-such-option "$work/d.kyd"
expect "a bad copies count is a usage error" 2 "$vyr" --pdf "$work/x.pdf" "$work/d.kyd" --copies -1
odd=$(printf '%s/\377odd.kyd' "$work")
cp "$work/faulty.kyd" "$odd"
expect "check of a file whose name is not UTF-8" 1 "$vyr" --check "$odd"
cp "$work/order.kyd" "$work/own.kyd"
own_before=$(md5sum <"$work/own.kyd")
expect "export over one of its own documents" 2 "$vyr" --export-1c "$work/own.kyd" "$work/own.kyd"
grep -q 'это тот же файл, что и исходный' "$work/out" "$work/err" || { echo "FAIL no reason for exporting over a document"; cat "$work/out" "$work/err"; failures=$((failures + 1)); }
[ "$(md5sum <"$work/own.kyd")" = "$own_before" ] || { echo "FAIL the export replaced its document"; failures=$((failures + 1)); }

printf 'ID\t0401060\nPLAT_NAME\tОбщество «Ромашка»\n' >"$work/utf8.kyd"
expect "check of a document written in UTF-8" 1 "$vyr" --check "$work/utf8.kyd"
grep -q 'записан в кодировке UTF-8' "$work/err" || { echo "FAIL no word about UTF-8"; cat "$work/err"; failures=$((failures + 1)); }
{ printf 'ID\r0401060\r'; head -c 200000 /dev/zero | tr '\0' 'x'; } >"$work/cr.kyd"
expect "check of a document with CR line ends only" 2 "$vyr" --check "$work/cr.kyd"
[ "$(wc -c <"$work/err")" -lt 400 ] || { echo "FAIL the whole file was echoed: $(wc -c <"$work/err") bytes"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
