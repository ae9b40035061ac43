#!/usr/bin/env python3
"""Compares the records that cross_target_record writes on several targets.

    cross_target_table.py [--table FILE] LABEL=RECORD LABEL=RECORD ...

The first record is the reference. Counts, per kind of line (parse, format,
arithmetic, budget), how many lines each other record has the same as the
reference, prints the first differences, and exits with 1 when any line
differs. With --table, writes the comparison as a Markdown table to FILE.
"""
import argparse
import hashlib
import sys

KINDS = [
    ("parse", "field texts parsed: value bits or refusal"),
    ("format", "80-bit patterns formatted: text"),
    ("arithmetic", "operations on 80-bit patterns: result bits and flags"),
    ("budget", "whole link-budget runs: every report call"),
]


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("latin-1").splitlines(), hashlib.sha256(data).hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table")
    parser.add_argument("records", nargs="+", metavar="LABEL=RECORD")
    args = parser.parse_args()
    records = []
    for item in args.records:
        label, _, path = item.partition("=")
        lines, digest = read(path)
        records.append((label, lines, digest))

    reference_label, reference, _ = records[0]
    differing = 0
    rows = []
    for kind, meaning in KINDS:
        ref = [line for line in reference if line.startswith(kind + " ")]
        same = []
        for label, lines, _ in records[1:]:
            other = [line for line in lines if line.startswith(kind + " ")]
            equal = sum(1 for a, b in zip(ref, other) if a == b) if len(other) == len(ref) else 0
            same.append(equal)
            if equal != len(ref):
                differing += len(ref) - equal
                shown = 0
                for a, b in zip(ref, other):
                    if a != b and shown < 5:
                        print(f"{kind}: {reference_label} and {label} differ:\n  {a}\n  {b}", file=sys.stderr)
                        shown += 1
                if len(other) != len(ref):
                    print(f"{kind}: {len(ref)} lines in {reference_label}, {len(other)} in {label}", file=sys.stderr)
        rows.append((kind, meaning, len(ref), same))

    for kind, _, count, same in rows:
        print(f"{kind:10} {count:6} lines, the same as {reference_label}: " +
              ", ".join(f"{label} {n}" for (label, _, _), n in zip(records[1:], same)))

    if args.table:
        others = [label for label, _, _ in records[1:]]
        with open(args.table, "w") as out:
            out.write("| inputs | lines | " + " | ".join(f"same in {label} as in {reference_label}" for label in others) + " |\n")
            out.write("|---|---|" + "---|" * len(others) + "\n")
            for kind, meaning, count, same in rows:
                out.write(f"| {meaning} | {count} | " + " | ".join(str(n) for n in same) + " |\n")
            out.write("\nSHA-256 of each whole record:\n\n")
            for label, _, digest in records:
                out.write(f"- {label}: `{digest}`\n")

    if differing:
        print(f"{differing} lines differ", file=sys.stderr)
        return 1
    print("all records agree line for line")
    return 0


if __name__ == "__main__":
    sys.exit(main())
