#!/usr/bin/python3
"""Reads a dBase file into records with python3-dbfread and prints the median time in ms.

usage: dbfread_load.py FILE RUNS   (run with /usr/bin/python3, where Debian's dbfread lives)
"""
import statistics
import sys
import time

from dbfread import DBF


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        records = list(DBF(path, encoding="cp866", char_decode_errors="replace"))
        times.append((time.perf_counter() - start) * 1000.0)
    print(f"{statistics.median(times):.3f} {len(records)}")


if __name__ == "__main__":
    main()
