#!/usr/bin/python3
"""Imports a bank's exchange file as `vyr --import-1c` does, with the same durability: the peer
of the benchmark of the whole command (bench/commands/WholeCommandBench.cpp).

usage: import_1c_peer.py EXCHANGE.txt FOLDER JOURNAL   (run with /usr/bin/python3)

The Windows-1251 file is read line by line; each document section becomes FOLDER/<form>-<number>-
<date>.kyd (`CODE<TAB>value` lines in Windows-1251), written without an fsync of its own. Every
1,000 documents the file system is synced once (syncfs), then the block's lines are appended to
JOURNAL/actions.log with one fsync and inserted into JOURNAL/peer.sqlite in one transaction.
"""
import ctypes, datetime, os, sqlite3, sys

KEYS = {"Номер": "NDOC", "Дата": "DOC_DATE", "Сумма": "SUM_NUMB", "ПлательщикИНН": "PLAT_INN",
        "ПлательщикКПП": "PLAT_KPP", "Плательщик1": "PLAT_NAME", "ПлательщикСчет": "PLAT_ACC",
        "ПлательщикБИК": "BPLT_BIC", "ПлательщикКорсчет": "BPLT_ACC", "ПолучательИНН": "POLU_INN",
        "ПолучательКПП": "POLU_KPP", "Получатель1": "POLU_NAME", "ПолучательСчет": "POLU_ACC",
        "ПолучательБИК": "BPOL_BIC", "ПолучательКорсчет": "BPOL_ACC", "ВидОплаты": "VID_OPER",
        "Код": "CODE", "Очередность": "OCHER", "НазначениеПлатежа": "NDS", "ВидПлатежа": "VID_PL"}
SCHEMA = ("CREATE TABLE IF NOT EXISTS documents (path TEXT PRIMARY KEY, number TEXT, date TEXT, sum TEXT,"
          " payer_account TEXT, last_action TEXT); CREATE INDEX IF NOT EXISTS documents_by_payment"
          " ON documents (payer_account, number, date, sum)")
libc = ctypes.CDLL(None, use_errno=True)


def open_journal(journal):
    os.makedirs(journal, exist_ok=True)
    db = sqlite3.connect(os.path.join(journal, "peer.sqlite"), isolation_level=None)
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("PRAGMA synchronous = NORMAL")
    db.executescript(SCHEMA)
    return db, open(os.path.join(journal, "actions.log"), "ab")


def main(source, folder, journal):
    os.makedirs(folder, exist_ok=True)
    db, log = open_journal(journal)
    folder_fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    block, fields = [], None

    def flush():
        if libc.syncfs(folder_fd) != 0:
            raise OSError(ctypes.get_errno(), "syncfs")
        now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
        log.write("".join(f"{now}\timported\t0401060\t{r[1]}\t{r[2]}\t{r[0]}\t\n" for r in block).encode("cp1251"))
        log.flush()
        os.fsync(log.fileno())
        db.execute("BEGIN")
        db.executemany("INSERT OR REPLACE INTO documents VALUES (?, ?, ?, ?, ?, 'imported')", block)
        db.execute("COMMIT")
        block.clear()

    with open(source, encoding="cp1251", newline=None) as text:
        for line in text:
            key, _, value = line.rstrip("\n").partition("=")
            if key == "СекцияДокумент":
                fields = {"ID": "0401060"}
            elif key == "КонецДокумента" and fields is not None:
                fields["SUM_NUMB"] = fields.get("SUM_NUMB", "").replace(".", "-")
                path = os.path.join(folder, f"0401060-{fields.get('NDOC', '')}-{fields.get('DOC_DATE', '')}.kyd")
                with open(path, "xb") as document:
                    document.write("".join(f"{code}\t{v}\n" for code, v in fields.items()).encode("cp1251"))
                block.append((path, fields.get("NDOC"), fields.get("DOC_DATE"), fields["SUM_NUMB"], fields.get("PLAT_ACC")))
                fields = None
                if len(block) == 1000:
                    flush()
            elif fields is not None and key in KEYS:
                fields[KEYS[key]] = value
    if block:
        flush()


if __name__ == "__main__":
    main(*sys.argv[1:4])
