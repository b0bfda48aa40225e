#!/usr/bin/python3
"""Loads a bank statement as `vyr --import-statement` does, with the same durability: the peer of
the benchmark of the whole command (bench/commands/WholeCommandBench.cpp).

usage: statement_peer.py STATEMENT.txt JOURNAL   (run with /usr/bin/python3)

The Windows-1251 statement is read line by line; each debit (a section with ДатаСписано) that is
an order of JOURNAL/peer.sqlite (made by import_1c_peer.py) by payer account, number, date and
sum, and not executed yet, is marked «executed» in one transaction, its line appended to
JOURNAL/actions.log, the log fsynced once per 1,000 marks and before the commit.
"""
import datetime, os, sqlite3, sys


def main(source, journal):
    db = sqlite3.connect(os.path.join(journal, "peer.sqlite"), isolation_level=None)
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("PRAGMA synchronous = NORMAL")
    log = open(os.path.join(journal, "actions.log"), "ab")
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    block, fields, marked = [], None, 0

    def flush():
        log.write("".join(block).encode("cp1251"))
        log.flush()
        os.fsync(log.fileno())
        block.clear()

    db.execute("BEGIN")
    with open(source, encoding="cp1251", newline=None) as text:
        for line in text:
            key, _, value = line.rstrip("\n").partition("=")
            if key == "СекцияДокумент":
                fields = {}
            elif key == "КонецДокумента" and fields is not None:
                if "ДатаСписано" in fields:
                    match = (fields.get("ПлательщикСчет"), fields.get("Номер"), fields.get("Дата"),
                             fields.get("Сумма", "").replace(".", "-"))
                    row = db.execute("SELECT path FROM documents WHERE payer_account = ? AND number = ? AND date = ?"
                                     " AND sum = ? AND last_action != 'executed'", match).fetchone()
                    if row is not None:
                        db.execute("UPDATE documents SET last_action = 'executed' WHERE path = ?", row)
                        block.append(f"{now}\texecuted\t0401060\t{match[1]}\t{match[2]}\t{row[0]}\t\t{fields['ДатаСписано']}\n")
                        marked += 1
                        if len(block) == 1000:
                            flush()
                fields = None
            elif fields is not None:
                fields[key] = value
    flush()
    db.execute("COMMIT")
    print(f"executed {marked}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
