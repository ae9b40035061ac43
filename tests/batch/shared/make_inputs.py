#!/usr/bin/env python3
"""Writes every input file of the shared set into inputs/.

The inputs are bytes, not text: encodings, byte order marks and line ends
are the point of most of them, so each file is spelled out here as bytes,
and this script is how anyone can see what a file holds and where its bytes
came from. Run it after changing a file here, then review the inputs with
git diff and refresh the expected outputs with shared_set_test.py --update.
"""

import codecs
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INPUTS = os.path.join(HERE, "inputs")

ALL_INPUTS = ("tx_power;rx_sensitivity;margin;trunk_count;trunk_loss;fusion_count;fusion_loss;"
              "connector_count;connector_loss;mechanical_count;mechanical_loss;oadm_count;oadm_loss;"
              "xwdm_count;xwdm_loss")


def lines(*rows, end="\n"):
    """Rows joined into text, each ended with `end`, the last one too."""
    return "".join(row + end for row in rows)


def many_rows():
    """A few hundred links from one formula, so that the same bytes come back
    everywhere: most work, some fall short of the margin, some draw the
    warning of a power below the sensitivity, and every 13th has a count
    that is no number, more than the 20 rows standard error names one by
    one."""
    rows = ["span;route;" + ALL_INPUTS]
    for i in range(1, 321):
        tx = (i * 7) % 11 - 4               # -4 .. 6 dBm
        sens = -((i * 5) % 17) - 14         # -14 .. -30 dBm
        if i % 29 == 0:
            sens = tx + 2                   # below the sensitivity: a warning
        km = f"{(i * 37) % 900 / 10:.1f}".replace(".", ",")
        fusions = (i * 3) % 25
        connectors = 2 + i % 5
        oadm = i % 3
        trunk_count = km if i % 13 else f"{km} km"
        rows.append(f"L-{i:04d};Узел {i % 17} — Узел {(i * 3) % 19};{tx};{sens};3;{trunk_count};0,22;"
                    f"{fusions};0,05;{connectors};0,5;0;0,5;{oadm};1,2;0;0")
    return lines(*rows).encode()


FILES = {
    # A realistic export of a spreadsheet with Russian settings: semicolons,
    # comma decimals, every input column, the user's own columns around them.
    "ordinary_links.csv": lines(
        "Участок;Маршрут;" + ALL_INPUTS + ";Примечание",
        "Л-01;ПС Северная — АТС-2;3;-28;3;42,7;0,22;12;0,05;4;0,5;0;0,5;0;1,2;0;0;магистраль",
        "Л-02;АТС-2 — Узел 7;-2,5;-24;3;18,35;0,25;6;0,1;6;0,5;2;0,5;1;1,2;0;0;",
        "Л-03;Узел 7 — Узел 9;0;-18;3;61,2;0,22;20;0,05;4;0,5;0;0,5;2;1,2;2;2,5;через ROADM",
        "Л-04;Узел 9 — ЦОД;5;-30;4,5;0,8;0,35;2;0,05;2;0,75;0;0,5;0;1,2;0;0;кросс в здании",
    ).encode(),
    "comma_dot.csv": lines(
        "span,tx_power,rx_sensitivity,margin,trunk_count,trunk_loss,fusion_count,fusion_loss,connector_count,"
        "connector_loss,mechanical_count,mechanical_loss,oadm_count,oadm_loss,xwdm_count,xwdm_loss",
        "A-B,2.5,-27,3,35.4,0.21,9,0.04,4,0.3,0,0.5,0,1.2,0,0",
        "B-C,-1,-20.5,3,80,0.25,30,0.05,2,0.5,1,0.5,0,1.2,0,0",
    ).encode(),
    "tab.csv": lines(
        "span\ttx_power\trx_sensitivity\ttrunk_count\tfusion_count",
        "A\t3\t-25\t40,5\t8",
        "B\t-3\t-18\t70\t14",
    ).encode(),
    "bar.csv": lines(
        "span|tx_power|rx_sensitivity|margin|trunk_count|trunk_loss|fusion_count|fusion_loss|connector_count|"
        "connector_loss|mechanical_count|mechanical_loss|oadm_count|oadm_loss|xwdm_count|xwdm_loss",
        "A|4|-26|3|22.2|0.22|5|0.05|2|0.5|0|0.5|0|1.2|0|0",
        "B|0.5|-12|3|9|0.3|2|0.1|2|0.5|1|0.5|0|1.2|0|0",
    ).encode(),
    # The user's column name holds more commas than the header has
    # semicolons: counting would pick the comma, the sep= line says ';'.
    "sep_line.csv": lines(
        "sep=;",
        "span;tx_power;Notes (splices, connectors, patch cords, bends)",
        "A;5;fusion, 2 connectors",
        "B;2,5;",
    ).encode(),
    # The same header without the sep= line: -d names the delimiter.
    "explicit_delimiter.csv": lines(
        "span;tx_power;Notes (splices, connectors, patch cords, bends)",
        "A;5;fusion, 2 connectors",
        "B;2,5;",
    ).encode(),
    # Line 4 is short: line numbers count CRLF once.
    "crlf.csv": lines("span;tx_power;trunk_count", "A;5;10", "B;4;3,5", "C", "D;1;0", end="\r\n").encode(),
    # CR alone, a blank line among the rows, a short row after it.
    "cr_only.csv": lines("span;tx_power;trunk_count", "A;5;10", "", "B;4", "C;1;0", end="\r").encode(),
    # The mark must not stick to the first column's name, an input column.
    "utf8_bom.csv": codecs.BOM_UTF8 + lines("tx_power;span;trunk_count", "5;Узел 1;4", "3;Узел 2;8").encode(),
    # A spreadsheet's "Unicode text": UTF-16LE with its mark, tabs, CRLF.
    "utf16le_unicode_text.csv": codecs.BOM_UTF16_LE + lines(
        "Участок\ttx_power\trx_sensitivity\ttrunk_count", "Узел 1 — Узел 2\t3\t-25\t40,5", "Узел 3\t-1\t-20\t12",
        end="\r\n").encode("utf-16-le"),
    "utf16be_bom.csv": codecs.BOM_UTF16_BE + lines(
        "span;tx_power;trunk_count", "Узел 1;5;4", "Узел 2;2;1,5", end="\r\n").encode("utf-16-be"),
    "utf32le_bom.csv": codecs.BOM_UTF32_LE + lines(
        "span;tx_power;trunk_count", "Узел 1;5;4", "Узел 2;2;1,5").encode("utf-32-le"),
    "cp1251.csv": lines("Участок;tx_power;trunk_count;Примечание", "Узел 1;5;4;ввод в здание",
                        "Узел 2;2;1,5;опора №12").encode("cp1251"),
    # Quoted fields with the delimiter, doubled quotes and line breaks (LF and
    # CRLF) inside; the short row after them is named by its own line.
    "quoted_fields.csv": (b'span;tx_power;note\n'
                          b'"A;1";5;"say ""hi"""\n'
                          b'"B\nsecond line";"4";"one\r\ntwo;three"\n'
                          b'"";3;""\n'
                          b'C\n'),
    "quote_in_unquoted.csv": "span;tx_power;note\n12\" cable;5;a\n37°36'37.8\"N;4;b\"\"c\n".encode(),
    # A stray quote on line 3 runs to line 6, where text follows a closing quote.
    "stray_quote.csv": b'span;tx_power\nA;5\n"B;6\nC;7\nD;8\nE "x";9\nF;10\n',
    "unclosed_quote.csv": b'span;tx_power\nA;5\n"B;6\nC;7\n',
    "malformed_rows.csv": lines("span;tx_power;note", "A;5", "B;5;x;9", "C;5;x;", "D;\"5\"x;y", "E;5;ok").encode(),
    "failing_link.csv": lines("span;tx_power;trunk_count;trunk_loss", "A;5;4x;0,25", "B;5;1;0.25", "C;5;;0,25",
                              "D;5;2;0,25").encode(),
    "overflow.csv": lines("span;tx_power;fusion_count;fusion_loss", "A;5;1E3000;1E3000", "B;5;1E200;1E200",
                          "C;5;2;0,05").encode(),
    "below_sensitivity.csv": lines("span;tx_power;rx_sensitivity;trunk_count", "A;-30;-20;2", "B;3;-25;10").encode(),
    # An empty name and names already used: JSON keys must stay unique.
    "user_columns.csv": lines("span;span;;tx_power;column_3;Span", "A;B;C;5;D;E").encode(),
    # Bytes of cp1251 read as UTF-8: the row is malformed, the next is not.
    "invalid_utf8.csv": "span;tx_power\nУзел;5\n".encode("cp1251") + b"B;6\nC\xff;3\n",
    # With the full stop as the decimal mark the window's start text "0,25"
    # of the missing trunk_loss is no number.
    "missing_column_full_stop.csv": lines("span;tx_power;trunk_count", "A;5;4", "B;5;0").encode(),
    "header_refused.csv": lines("tx_power;span;TX_POWER", "5;A;6").encode(),
    "empty.csv": b"",
    "blank_lines.csv": lines("", "", "span;tx_power", "A;5", "", "", "B;3", "").encode(),
    "no_final_line_end.csv": b"span;tx_power\nA;5\nB;3",
    "many_rows.csv": many_rows(),
}


def main():
    os.makedirs(INPUTS, exist_ok=True)
    for name, content in FILES.items():
        with open(os.path.join(INPUTS, name), "wb") as f:
            f.write(content)
    stale = sorted(set(os.listdir(INPUTS)) - set(FILES))
    if stale:
        print("not written by this script, remove them or add them here:", " ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
