#!/usr/bin/env bash
# Whole documents through `vyr --check` on a set day (faketime), with the program folder's
# sample bank directory: each case names the exit code and a message it must print.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../common/cli_common.sh
. "$(dirname "$0")/../common/cli_common.sh"
# A program folder of the test's own: the build's shipped data, nothing another test run of
# the build has imported or written there meanwhile.
program="$work/program"
copy_program_with_data "$1" "$program"
vyr="$program/vyr"
unset DISPLAY QT_QPA_PLATFORM
export VYR_HOME="$program" XDG_CONFIG_HOME="$work/config"
samples=$(cd "$(dirname "$0")/../../resources/samples" && pwd)
library=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n 1 || true)
[ -n "$library" ] && [ -f "$library" ] || { echo "libfaketime is not installed (make deps installs faketime)"; exit 1; }
failures=0

# on_day DAY COMMAND...: the command on DAY at noon. An outer fake clock (the suite run on a
# set date) is left out of it: its variables would move or mix with the day asked for here.
# The library is preloaded by hand: the faketime wrapper makes a named semaphore per run,
# and one left by a killed run under a reused process id made it refuse to start.
on_day() {
  local day=$1
  shift
  env -u FAKETIME_SHARED -u DONT_FAKE_MONOTONIC -u FAKETIME_DONT_FAKE_MONOTONIC \
    LD_PRELOAD="$library" FAKETIME="@$day 12:00:00" "$@"
}

# variant NAME SAMPLE SED-SCRIPT: the sample with lines replaced (UTF-8 script, 1251 file).
variant() {
  iconv -f cp1251 -t utf-8 "$samples/$2" | sed "$3" | iconv -f utf-8 -t cp1251 >"$work/$1.kyd"
}
# check NAME DAY WANTED-EXIT MESSAGE (a fixed string the output must hold; empty: none)
check() {
  local name=$1 day=$2 wanted=$3 message=$4
  on_day "$day" "$vyr" --check "$work/$name.kyd" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$wanted" ] || { [ -n "$message" ] && ! grep -qF -- "$message" "$work/out"; }; then
    echo "FAIL $name on $day: exit $got, wanted $wanted${message:+ with «$message»}"; cat "$work/out" "$work/err"
    failures=$((failures + 1))
  else
    echo "ok   $name on $day"
  fi
}

cp "$samples/payment-order.kyd" "$work/order.kyd"
cp "$samples/payment-request.kyd" "$work/request.kyd"
variant order-typnal payment-order.kyd 's/^SSTATUS\t.*/SSTATUS\t08\nTYPNAL\t0/'
variant order-inn payment-order.kyd 's/^PLAT_INN\t.*/PLAT_INN\t7701234567/'
variant order-corr payment-order.kyd 's/^BPLT_ACC\t.*/BPLT_ACC\t30101810700000001225/'
variant order-status payment-order.kyd 's/^SSTATUS\t.*/SSTATUS\t09/'
variant order-uin payment-order.kyd 's/^CODE\t.*/CODE\t16300000000000123456/'
variant order-words payment-order.kyd 's/^SUM_NUMB\t.*/SUM_NUMB\t15000-00/'
variant request-date payment-request.kyd 's/^SROK_AC\t.*/SROK_AC\t05.03.2026/; s/^SROC_AR\t.*/SROC_AR\t05.03.2026/'
variant request-kpp payment-request.kyd 's/^POLU_KPP\t.*/POLU_KPP\t5260010/'
variant enp payment-order.kyd 's/^SSTATUS\t.*/SSTATUS\t01/; s/^CODBCLAS\t.*/CODBCLAS\t18201061201010000510/; s/^CODOKATO\t.*/CODOKATO\t0/; s/^PLAT_KPP\t.*/PLAT_KPP\t0/; s/^POLU_INN\t.*/POLU_INN\t7727406020/; s/^POLU_KPP\t.*/POLU_KPP\t770701001/; s/^POLU_ACC\t.*/POLU_ACC\t03100643000000018500/; s/^BPOL_BIC\t.*/BPOL_BIC\t017003983/; s/^BPOL_ACC\t.*/BPOL_ACC\t40102810445370000059/; s/^CODE\t.*/CODE\t0/'
variant order-customs-office payment-order.kyd 's/^NALPER\t.*/NALPER\t10000010/'
variant order-uin-letters payment-order.kyd 's/^CODE\t.*/CODE\t424330352486400000000ЛС12/'
# The sample order to the Moscow treasury with status 01: 107н took it in March 2026, 58н binds 01 to the tax service.
variant order-01-march payment-order.kyd 's/^SSTATUS\t.*/SSTATUS\t01/; s/^DOC_DATE\t.*/DOC_DATE\t16.03.2026/'
variant order-01-december payment-order.kyd 's/^SSTATUS\t.*/SSTATUS\t01/; s/^DOC_DATE\t.*/DOC_DATE\t16.12.2026/'
iconv -f cp1251 -t utf-8 "$work/enp.kyd" | sed 's/^POLU_KPP\t.*/POLU_KPP\t770801001/' | iconv -f utf-8 -t cp1251 >"$work/enp-old-kpp.kyd"

check order 2026-02-17 0 "Документ заполнен правильно"
check order 2026-02-26 0 "Документ заполнен правильно"
check order 2026-02-27 1 "Дата документа 16.02.2026 старше 10 дней"
check order 2026-02-15 1 "Дата документа 16.02.2026 позже 15.02.2026"
check order-typnal 2026-02-17 0 "Документ заполнен правильно"
check order-inn 2026-02-17 1 "Неверное контрольное число ИНН Плательщика 7701234567"
check order-corr 2026-02-17 1 "не является счетом банка с БИК 044525225 по справочнику"
check order-status 2026-02-17 1 "Статус плательщика «09» не предусмотрен"
check order-uin 2026-02-17 1 "Неверное контрольное число УИН в поле Код 16300000000000123456"
check order-words 2026-02-17 1 "Сумма прописью не соответствует сумме цифрами"
check request 2026-03-03 0 "Документ заполнен правильно"
check request-date 2026-03-03 0 "Документ заполнен правильно"
check request-kpp 2026-03-03 1 "Неверный формат КПП Получателя"
check order-customs-office 2026-02-17 0 "Документ заполнен правильно"
check order-uin-letters 2026-02-17 0 "Замечание: УИН в поле Код содержит буквы: 424330352486400000000ЛС12 (часть банков не принимает)"
check order-01-march 2026-03-17 0 "Документ заполнен правильно"
check order-01-december 2026-12-17 1 "Статус плательщика «01» допустим только для платежей на счет ФНС 03100643000000018500"
check enp 2026-02-17 0 "Документ заполнен правильно"
check enp-old-kpp 2026-02-17 1 "поле «КПП получателя» должно быть «770701001», в документе «770801001»"

# Several documents: a line "== FILE" before each one's messages, the worst exit.
on_day 2026-02-17 "$vyr" --check "$work/order.kyd" "$work/order-inn.kyd" >"$work/out" 2>"$work/err"
got=$?
if [ "$got" -ne 1 ] || ! grep -qxF "== $work/order.kyd" "$work/out" || ! grep -qxF "== $work/order-inn.kyd" "$work/out" ||
   ! grep -qF "Документ заполнен правильно" "$work/out" || ! grep -qF "Неверное контрольное число ИНН Плательщика" "$work/out"; then
  echo "FAIL several documents: exit $got"; cat "$work/out" "$work/err"; failures=$((failures + 1))
else
  echo "ok   several documents, the worst exit 1"
fi
on_day 2026-02-17 "$vyr" --check "$work/order.kyd" "$work/missing.kyd" "$work/order-inn.kyd" >"$work/out" 2>"$work/err"
got=$?
if [ "$got" -ne 2 ] || ! grep -qF "missing.kyd" "$work/err"; then
  echo "FAIL several documents with one missing: exit $got"; cat "$work/out" "$work/err"; failures=$((failures + 1))
else
  echo "ok   several documents with one missing, exit 2"
fi

# --json: one object per file, the warning with its severity and field.
on_day 2026-02-17 "$vyr" --check --json "$work/order.kyd" "$work/order-uin-letters.kyd" >"$work/out" 2>"$work/err"
got=$?
if [ "$got" -ne 0 ] || [ "$(wc -l <"$work/out")" -ne 2 ] ||
   ! grep -qF '"verdict": "correct", "messages": []}' "$work/out" ||
   ! grep -qF '"verdict": "warnings", "messages": [{"severity": "warning", "field": {"id": "CODE", "number": 22' "$work/out"; then
  echo "FAIL --json: exit $got"; cat "$work/out" "$work/err"; failures=$((failures + 1))
else
  echo "ok   --json, one object per file"
fi

[ "$failures" -eq 0 ]
