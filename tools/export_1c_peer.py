#!/usr/bin/python3
"""Writes document files into one exchange file for a bank client as `vyr --export-1c` does, with
the same durability: the peer of the benchmark of the whole command
(bench/commands/WholeCommandBench.cpp).

usage: export_1c_peer.py OUT.txt FILE.kyd...   (run with /usr/bin/python3)

Each document (`CODE<TAB>value` lines in Windows-1251) is read and written as one section of a
Windows-1251 CR LF file; the file goes to a temporary name, is fsynced once and renamed over OUT.
"""
import datetime, os, sys

KEYS = {"NDOC": "Номер", "DOC_DATE": "Дата", "SUM_NUMB": "Сумма", "PLAT_INN": "ПлательщикИНН",
        "PLAT_KPP": "ПлательщикКПП", "PLAT_NAME": "Плательщик1", "PLAT_ACC": "ПлательщикСчет",
        "BPLT_BIC": "ПлательщикБИК", "BPLT_ACC": "ПлательщикКорсчет", "POLU_INN": "ПолучательИНН",
        "POLU_KPP": "ПолучательКПП", "POLU_NAME": "Получатель1", "POLU_ACC": "ПолучательСчет",
        "BPOL_BIC": "ПолучательБИК", "BPOL_ACC": "ПолучательКорсчет", "VID_OPER": "ВидОплаты",
        "CODE": "Код", "OCHER": "Очередность", "NDS": "НазначениеПлатежа", "VID_PL": "ВидПлатежа"}


def main(target, documents):
    today = datetime.date.today().strftime("%d.%m.%Y")
    temporary = f"{target}.{os.getpid()}.tmp"
    with open(temporary, "w", encoding="cp1251", newline="\r\n") as out:
        out.write(f"1CClientBankExchange\nВерсияФормата=1.03\nКодировка=Windows\nДатаСоздания={today}\n")
        out.write("Документ=Платежное поручение\n")
        for path in documents:
            with open(path, encoding="cp1251") as document:
                fields = dict(line.rstrip("\n").partition("\t")[::2] for line in document)
            out.write("СекцияДокумент=Платежное поручение\n")
            for code, key in KEYS.items():
                value = fields.get(code, "")
                out.write(f"{key}={value.replace('-', '.') if code == 'SUM_NUMB' else value}\n")
            out.write("КонецДокумента\n")
        out.write("КонецФайла\n")
        out.flush()
        os.fsync(out.fileno())
    os.rename(temporary, target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
