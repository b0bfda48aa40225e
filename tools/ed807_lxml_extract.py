#!/usr/bin/python3
"""Reads an ED807 directory into records with python3-lxml, the extraction the program does,
and prints the median time in ms (the interpreter start and the import not counted).

usage: ed807_lxml_extract.py FILE RUNS   (run with /usr/bin/python3, where Debian's lxml lives)
"""
import statistics
import sys
import time

from lxml import etree

NS = "{urn:cbr-ru:ed:v2.0}"


def extract(data):
    root = etree.fromstring(data)
    records = []
    for entry in root.iter(NS + "BICDirectoryEntry"):
        record = {"bik": entry.get("BIC"), "restrictions": [], "accounts": []}
        for child in entry:
            if child.tag == NS + "ParticipantInfo":
                for key in ("NameP", "Tnp", "Nnp", "PtType", "DateOut", "ParticipantStatus"):
                    record[key] = child.get(key)
                for rstr in child.iter(NS + "RstrList"):
                    record["restrictions"].append((rstr.get("Rstr"), rstr.get("RstrDate")))
                record["text"] = " ".join(p for p in (child.get("NameP"), child.get("Tnp"), child.get("Nnp")) if p)
            elif child.tag == NS + "Accounts":
                account = {key: child.get(key) for key in
                           ("Account", "RegulationAccountType", "AccountCBRBIC", "DateOut", "AccountStatus")}
                account["restrictions"] = [(r.get("AccRstr"), r.get("AccRstrDate"), r.get("SuccessorBIC"))
                                           for r in child.iter(NS + "AccRstrList")]
                record["accounts"].append(account)
        records.append(record)
    return records


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    with open(path, "rb") as file:
        data = file.read()
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        records = extract(data)
        times.append((time.perf_counter() - start) * 1000.0)
    print(f"{statistics.median(times):.3f} {len(records)}")


if __name__ == "__main__":
    main()
