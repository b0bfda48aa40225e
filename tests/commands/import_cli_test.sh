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

# An import stopped by SIGTERM half-way: the action log names only documents that are on the
# disk, at most one block of the written ones (1,000, made durable together) is not yet in it,
# and a rebuild knows them all.
orders "$work/many.txt" 20000
"$vyr" --import-1c "$work/many.txt" --to "$work/stopped" >"$work/out" 2>"$work/err" &
importer=$!
for _ in $(seq 1 2400); do
  [ "$(ls "$work/stopped" 2>/dev/null | wc -l)" -ge 2500 ] && break
  sleep 0.05
done
kill -TERM "$importer"
wait "$importer"
written=$(ls "$work/stopped" | grep -c '\.kyd$')
logged=$(cat "$log" 2>/dev/null | grep -c $'\timported\t')
if [ "$written" -lt 2500 ] || [ "$written" -ge 20000 ]; then
  fail "the import was not stopped half-way: $written documents"
elif [ "$logged" -gt "$written" ] || [ "$logged" -lt $((written - 1000)) ]; then
  fail "an import stopped half-way logged $logged of its $written documents"
elif missing=$(cut -f6 "$log" | grep '\.kyd$' | while read -r path; do [ -e "$path" ] || echo "$path"; done) && [ -n "$missing" ]; then
  fail "the action log names documents that are not there: $(echo "$missing" | head -3)"
else
  echo "ok   an import stopped half-way logged $logged of its $written documents"
fi
expect "reindex after the stopped import" 0 "$vyr" --reindex
known=$(env -u LD_PRELOAD python3 -c "import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(\"SELECT COUNT(*) FROM documents WHERE path LIKE ?\", (sys.argv[2] + '/%',)).fetchone()[0])" \
  "$work/program/journal/journal.sqlite" "$work/stopped")
[ "$known" = "$written" ] || fail "the rebuilt journal knows $known of the $written documents of the stopped import"

# File names that are not UTF-8 are taken byte for byte, as --check takes them: the export
# reads its documents and writes the file named, the import reads its file into the folder named.
# A payment order that today's checks pass (real check digits and account keys), dated today.
today=$(date +%d.%m.%Y)  # once: a run may cross midnight
{ printf 'ID\t0401060\nNDOC\t315\nDOC_DATE\t%s\nSUM_NUMB\t150000-00\n' "$today"
  printf 'SUM_TEXT\tСто пятьдесят тысяч рублей 00 копеек\nPLAT_INN\t7707083893\nPLAT_KPP\t773601001\n'
  printf 'PLAT_NAME\tООО «Ромашка»\nPLAT_ACC\t40702810938260104967\nBPLT_NAME\tПАО СБЕРБАНК г. Москва\n'
  printf 'BPLT_BIC\t044525225\nBPLT_ACC\t30101810400000000225\nPOLU_INN\t7727406020\nPOLU_KPP\t770801001\n'
  printf 'POLU_NAME\tООО «Лютик»\nPOLU_ACC\t40702810200000012345\nBPOL_NAME\tПАО СБЕРБАНК г. Москва\n'
  printf 'BPOL_BIC\t044525225\nBPOL_ACC\t30101810400000000225\nCODE\t0\nOCHER\t5\nNDS_PR\t22\nVID_OPER\t01\n'
  printf 'NDS\tОплата по договору 7 В т.ч. НДС 22%% - 27049-18\n'; } | iconv -f utf-8 -t cp1251 >"$work/order.kyd"
odd=$(printf '\377\376')
cp "$work/order.kyd" "$work/order-$odd.kyd"
expect "export of a document whose name is not UTF-8" 0 "$vyr" --export-1c "$work/out-$odd.txt" "$work/order-$odd.kyd"
[ -f "$work/out-$odd.txt" ] || fail "the export did not write the file named: $(ls "$work" | grep out- | od -c | head -3)"
[ "$(ls "$work" | grep -c '^out-')" = 1 ] || fail "the export wrote another file: $(ls "$work" | grep out- | od -c | head -3)"
expect "export with an option joined to a name that is not UTF-8" 0 "$vyr" "--export-1c=$work/joined-$odd.txt" "$work/order.kyd"
[ -f "$work/joined-$odd.txt" ] || fail "the export did not write the file named after «=»"
expect "import of a file whose name is not UTF-8" 0 "$vyr" --import-1c "$work/out-$odd.txt" --to "$work/in-$odd"
[ -f "$work/in-$odd/0401060-315-$today.kyd" ] || fail "the import did not write into the folder named: $(ls "$work" | od -c | head -5)"

# vyr --from-qr through the executable: a PDF with the payment code of a published example on
# its second page (drawn by another QR encoder than the program's), a page without one, a file
# that is neither a picture nor a PDF, and the folder left out.
qr="$work/program/forms-qr-sample.txt"
cp "$(dirname "$0")/../forms/qr/ofstudio_tanc_peterburg_utf8.txt" "$qr"
env -u LD_PRELOAD /usr/bin/python3 - "$qr" "$work/invoice.pdf" "$work/blank.pdf" <<'PY'
import sys
from reportlab.graphics.barcode.qr import QrCodeWidget
from reportlab.graphics.shapes import Drawing
from reportlab.graphics import renderPDF
from reportlab.pdfgen import canvas
text = open(sys.argv[1], encoding='utf-8').read()
page = canvas.Canvas(sys.argv[2])
page.drawString(72, 760, 'Invoice 7')
page.showPage()
code = QrCodeWidget(text, barLevel='M')
drawing = Drawing(160, 160)
drawing.add(code)
x0, y0, x1, y1 = code.getBounds()
drawing.scale(160 / (x1 - x0), 160 / (y1 - y0))
renderPDF.draw(drawing, page, 360, 80)
page.showPage()
page.save()
blank = canvas.Canvas(sys.argv[3])
blank.drawString(72, 760, 'No code here')
blank.showPage()
blank.save()
PY
expect "a payment order from the QR code of a PDF" 0 "$vyr" --from-qr "$work/invoice.pdf" --to "$work/qr"
grep -q $'invoice.pdf\t2\tАНО "Танцующий Петербург"\t2250-00\t' "$work/out" || fail "--from-qr printed: $(cat "$work/out")"
[ "$(ls "$work/qr" | grep -c '\.kyd$')" = 1 ] || fail "--from-qr wrote: $(ls "$work/qr")"
expect "--from-qr with a PDF without a code" 1 "$vyr" --from-qr "$work/invoice.pdf" "$work/blank.pdf" --to "$work/qr"
expect "--from-qr with a file that is neither a picture nor a PDF" 2 "$vyr" --from-qr "$qr" --to "$work/qr"
expect "--from-qr without --to" 2 "$vyr" --from-qr "$work/invoice.pdf"

[ "$failures" -eq 0 ]
