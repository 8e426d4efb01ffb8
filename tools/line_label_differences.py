#!/usr/bin/env python3
"""Lists the cells that both the forms catalogue (data/forms) labels and the
line table (data/lines) gives a row, where the two word the line otherwise.

Usage: line_label_differences.py [--list] [SOURCE_DIR]. Prints the counts;
--list prints each difference as "CODE CELL: catalogue | line table".
"""
import glob
import os
import re
import sys


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..")
    labels = {}
    for path in glob.glob(os.path.join(root, "data", "forms", "*.txt")):
        code = None
        with open(path, encoding="utf-8") as f:
            for line in f:
                form = re.match(r"form \d+ (\S+)", line)
                if form:
                    code = form.group(1)
                    continue
                cell = re.match(r'\s+(\d+)(?:-(\d+))? \S+ "([^"]*)"', line)
                if cell and code and code != "-":
                    first = int(cell.group(1))
                    for number in range(first, int(cell.group(2) or first) + 1):
                        labels[(code, number)] = cell.group(3).strip()
    rows = {}
    for path in glob.glob(os.path.join(root, "data", "lines", "*.txt")):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if not line.strip() or line.strip().startswith("#"):
                    continue
                parts = [p.strip() for p in line.split("|")]
                head = parts[0].split()
                if len(parts) == 5 and len(head) == 2 and head[1].isdigit():
                    rows[(head[0], int(head[1]))] = parts[2]
    both = sorted(k for k in labels if k in rows)
    differ = [k for k in both if labels[k] != rows[k]]
    if "--list" in sys.argv:
        for code, cell in differ:
            print(f"{code} {cell}: {labels[(code, cell)]} | {rows[(code, cell)]}")
    print(f"{len(both)} cells labelled in both, {len(differ)} worded otherwise")


if __name__ == "__main__":
    main()
