#!/usr/bin/env python3
"""The batch program against the files spreadsheets and hurried users give it.

Each case is a small input, the command line, and what must come back: the
exit status, lines on standard error (and lines that must not be there), and
the output. The real program runs each case in a folder of its own, as a
user runs it from a shell.

Usage: input_cases_test.py PATH_TO_TESSAVO_BATCH [--emulator COMMAND]

With --emulator (wine, for tessavo-batch.exe) the cases run through it, and
those that only a POSIX system has (links, /dev/stdout, signals, terminals)
are left out, each named with its reason.
"""

import codecs
import ctypes
import json
import os
import pty
import re
import select
import shlex
import signal
import subprocess
import sys
import tempfile
import threading
import time

import wine_services

PROGRAM = os.path.abspath(sys.argv[1])
EMULATOR = shlex.split(sys.argv[sys.argv.index("--emulator") + 1]) if "--emulator" in sys.argv else []

HEADER = ("span;trunk_result;fusion_result;connector_result;mechanical_result;oadm_result;xwdm_result;"
          "verdict;operable;left_or_missing;warning;error")
FAIL = "Проверьте правильность введенных данных"
ROW_A5 = "A;0;0;0;0;0;0;Система работоспособна. Избыток: 2дБ;yes;2;;"


# Why a case is left out under an emulator: what only a POSIX system has.
LINUX_NAMES = "/dev/stdout, /dev/fd/1 and /proc/self/fd/1 name standard output on Linux alone"
WINE_STD_HANDLE = ("Wine cannot tell which file a standard handle inherited from Linux is "
                   "(GetFileInformationByHandle fails on it), where Windows can for the handles cmd gives")


def json_pairs(text):
    """The rows of a JSON output as lists of (key, value) pairs, duplicates kept."""
    return json.loads(text, object_pairs_hook=lambda pairs: pairs)


def keys_of(text):
    return [[key for key, _ in row] for row in json_pairs(text)]


def raw_numbers(text, names):
    """The tokens that stand for NAMES in each row of a JSON output, as
    written (a number's digits as the file has them)."""
    return [[re.search(r'"' + name + r'": ([^,}]*)', line).group(1) for name in names]
            for line in text.splitlines() if line.startswith("{")]


def cell(text, row, name):
    """A cell of a JSON output by its key."""
    return dict(json_pairs(text)[row])[name]


# name, files, arguments, standard input, status, error lines, absent from
# error, output check (a list of exact output lines, or a function of the
# output text, read in out_encoding, UTF-8 unless named; or out_bytes, its
# exact bytes), files after the run. Folders named in dirs are made first;
# stdout_file is opened as standard output for writing from its start, or
# at its end with stdout_append, as `>>` opens it.
CASES = [
    dict(name="blank lines before the header",
         files={"in.csv": b"\n\r\nspan;tx_power\nA;5\n", "out.csv": b"old\n"}, args=["in.csv", "-o", "out.csv"],
         status=0, out=[], after={"out.csv": (HEADER + "\n" + ROW_A5 + "\n").encode()}, no_other_files=True),
    dict(name="a sep= line names the delimiter",
         files={"in.csv": b"sep=;\r\nspan;tx_power\r\nA;5\r\nB\r\n"}, args=["in.csv"], status=2,
         err=["in.csv:4: 1 field where the header has 2"],
         out=[HEADER, ROW_A5, "B;;;;;;;;;;;line 4: 1 field where the header has 2"]),
    dict(name="a sep= line with a tab",
         files={"in.csv": b"sep=\t\nspan\ttx_power\nA\t5\n"}, args=["in.csv"], status=0,
         out=lambda out: out.splitlines()[1] == ROW_A5.replace(";", "\t")),
    dict(name="the output names the input",
         files={"same.csv": b"span;tx_power\nA;5\n"}, args=["same.csv", "-o", "same.csv"], status=3,
         err=["tessavo-batch: the output same.csv is the input file same.csv; write the results elsewhere"],
         out=[], after={"same.csv": b"span;tx_power\nA;5\n"}),
    dict(name="the output reaches the input by another name",
         files={"same.csv": b"span;tx_power\nA;5\n"}, links={"other.csv": "same.csv"},
         args=["./other.csv", "-o", "../case/same.csv"], status=3, err=["is the input file"],
         after={"same.csv": b"span;tx_power\nA;5\n"}),
    dict(name="standard output is the input file", posix_only=WINE_STD_HANDLE,
         files={"same.csv": b"span;tx_power\nA;5\n"}, args=["same.csv", "-o", "-"], stdout_file="same.csv",
         status=3, err=["standard output is the input file same.csv"]),
    dict(name="the report names the input",
         files={"same.csv": b"span;tx_power\nA;5\n"}, args=["same.csv", "-r", "same.csv"], status=3,
         err=["the report same.csv is the input file"], after={"same.csv": b"span;tx_power\nA;5\n"}),
    dict(name="a refused header leaves the old output",
         files={"in.csv": b"tx_power;span;TX_POWER\nA;5;6\n", "out.csv": b"old\n", "out.html": b"old page\n"},
         args=["in.csv", "-o", "out.csv", "-r", "out.html"], status=2,
         err=["in.csv:1: column tx_power appears twice (columns 1 and 3)"],
         after={"out.csv": b"old\n", "out.html": b"old page\n"}, no_other_files=True),
    # Names in the user's language: the input, the outputs and the messages
    # that name them (on Windows through the wide command line).
    dict(name="Cyrillic file names",
         files={"Пролёты.csv": "span;tx_power\nУзел 1;5\nБ;x\n".encode()},
         args=["Пролёты.csv", "-o", "Результаты.csv", "-r", "Отчёт.html"], status=1,
         err=["tessavo-batch: Пролёты.csv:3: the link fails: column tx_power: \"x\" is no number"],
         after={"Результаты.csv": (HEADER + "\n" + ROW_A5.replace("A;", "Узел 1;", 1) + "\nБ;;;;;;;;;;;" + FAIL +
                                   "\n").encode()}),
    # Without -m the mark is the user's: the Russian locale's comma here
    # (LC_ALL on Linux, the regional settings Wine makes of it on Windows).
    dict(name="the decimal mark from the user's locale",
         files={"in.csv": b"span;tx_power;trunk_count\nA;5;2,5\n"}, args=["in.csv"], mark_from_locale=True,
         status=0, out=[HEADER, "A;0,625;0;0;0;0;0;Система работоспособна. Избыток: 1,375дБ;yes;1,375;;"]),
    # The results come back in the input's encoding, with its byte order
    # mark where it has one, so that a spreadsheet opens them as it opened
    # the file: Windows-1251 has none.
    dict(name="cp1251 read with --encoding, written back in it",
         files={"in.csv": "span;tx_power\nУзел 1;5\n".encode("cp1251")}, args=["--encoding", "cp1251", "in.csv"],
         status=0, out_bytes=(HEADER + "\n" + ROW_A5.replace("A;", "Узел 1;", 1) + "\n").encode("cp1251")),
    dict(name="KOI8-R read and written back",
         files={"in.csv": "span;tx_power\nУзел 1;5\n".encode("koi8-r")}, args=["-e", "KOI8-R", "in.csv", "-o", "out.csv"],
         status=0, after={"out.csv": (HEADER + "\n" + ROW_A5.replace("A;", "Узел 1;", 1) + "\n").encode("koi8-r")}),
    dict(name="UTF-8 with its byte order mark, written with it",
         files={"in.csv": codecs.BOM_UTF8 + "span;tx_power\nУзел 1;5\n".encode()}, args=["in.csv"], status=0,
         out_bytes=codecs.BOM_UTF8 + (HEADER + "\n" + ROW_A5.replace("A;", "Узел 1;", 1) + "\n").encode()),
    dict(name="UTF-16 with its byte order mark",
         files={"in.csv": codecs.BOM_UTF16_LE + "span;tx_power\r\nУзел 1;5\r\n".encode("utf-16-le")},
         args=["-e", "UTF-16", "in.csv"], status=0,
         out_bytes=codecs.BOM_UTF16_LE + (HEADER + "\n" + ROW_A5.replace("A;", "Узел 1;", 1) + "\n").encode("utf-16-le")),
    # Excel's "Unicode text": UTF-16LE with its mark, tabs, CRLF; the mark
    # alone names the encoding, from a file or through a pipe, and the
    # results are the same kind of file.
    dict(name="UTF-16 by its byte order mark, without --encoding",
         files={"in.txt": codecs.BOM_UTF16_LE + "span\ttx_power\r\nУзел 1\t5\r\n".encode("utf-16-le")},
         args=["in.txt", "-o", "out.txt"], status=0,
         after={"out.txt": codecs.BOM_UTF16_LE + (HEADER.replace(";", "\t") + "\n" +
                                                   ROW_A5.replace("A;", "Узел 1;", 1).replace(";", "\t") + "\n")
                .encode("utf-16-le")}),
    dict(name="UTF-16BE by its mark through a pipe",
         files={"in.txt": codecs.BOM_UTF16_BE + "span;tx_power\r\nУзел 1;5\r\n".encode("utf-16-be")},
         stdin_file="in.txt", args=["-"], status=0,
         out_bytes=codecs.BOM_UTF16_BE + (HEADER + "\n" + ROW_A5.replace("A;", "Узел 1;", 1) + "\n").encode("utf-16-be")),
    dict(name="UTF-32LE by its byte order mark",
         files={"in.csv": codecs.BOM_UTF32_LE + "span;tx_power\nУзел 1;5\n".encode("utf-32-le")},
         args=["in.csv"], status=0, out_encoding="utf-32", out=[HEADER, ROW_A5.replace("A;", "Узел 1;", 1)]),
    dict(name="--output-encoding overrides the input's",
         files={"in.csv": "span;tx_power\nУзел 1;5\n".encode("cp1251")},
         args=["-e", "cp1251", "--output-encoding", "UTF-8", "in.csv"], status=0,
         out=[HEADER, ROW_A5.replace("A;", "Узел 1;", 1)]),
    dict(name="--output-bom marks UTF-8 results",
         files={"in.csv": b"span;tx_power\nA;5\n"}, args=["--output-bom", "in.csv"], status=0,
         out_bytes=codecs.BOM_UTF8 + (HEADER + "\n" + ROW_A5 + "\n").encode()),
    # Never a "?" in place of a character: the row is refused and named.
    dict(name="a character cp1251 lacks refuses its row",
         files={"in.csv": "span;tx_power\nУзел 日本;5\nB;5\n".encode()},
         args=["--output-encoding", "cp1251", "in.csv"], status=2,
         err=["tessavo-batch: in.csv:2: column span: U+65E5 (日) cannot be written in cp1251\n"],
         out_bytes=(HEADER + "\n;;;;;;;;;;;line 2: column span: U+65E5 cannot be written in cp1251\n" +
                    ROW_A5.replace("A;", "B;", 1) + "\n").encode("cp1251")),
    dict(name="an encoding without the verdicts' letters is refused before anything is written",
         files={"in.csv": b"span;tx_power\nA;5\n", "out.csv": b"old\n"},
         args=["--output-encoding", "ISO-8859-1", "in.csv", "-o", "out.csv"], status=3,
         err=["tessavo-batch: the output encoding ISO-8859-1 cannot hold the program's own texts: U+0421 (С) of the "
              "verdicts; choose another with --output-encoding (UTF-8 holds every character)\n"],
         err_absent=["warning"], after={"out.csv": b"old\n"}, no_other_files=True),
    dict(name="an input in ISO-8859-1 names the option that writes its results",
         files={"in.csv": "span;tx_power\nCafé;5\n".encode("latin1")}, args=["-e", "ISO-8859-1", "in.csv"],
         status=3, err=["the output encoding ISO-8859-1, the input's, cannot hold the program's own texts"]),
    dict(name="JSON results take no output encoding",
         files={"in.csv": b"span;tx_power\nA;5\n"}, args=["-f", "json", "--output-encoding", "cp1251", "in.csv"],
         status=3, err=["--output-encoding"]),
    dict(name="UTF-16 without its mark: the hint names it",
         files={"in.csv": "span;tx_power\r\nA;5\r\n".encode("utf-16-le")}, args=["in.csv"], status=2,
         err=["in.csv:1: the header holds NUL bytes, which are no text; the first bytes look like UTF-16LE: name it "
              "with --encoding UTF-16LE"]),
    dict(name="UTF-16 named as cp1251: the hint names its mark",
         files={"in.csv": codecs.BOM_UTF16_LE + "span;tx_power\r\nA;5\r\n".encode("utf-16-le")},
         args=["-e", "cp1251", "in.csv"], status=2,
         err=["the file begins with the byte order mark of UTF-16LE: name it with --encoding UTF-16LE"]),
    dict(name="cp1251 in the header as UTF-8 is refused with a hint",
         files={"in.csv": "пролёт;tx_power\nA;5\n".encode("cp1251")}, args=["in.csv"], status=2,
         err=["in.csv:1: the header holds bytes that are not valid UTF-8; the first bytes look like cp1251: name it "
              "with --encoding cp1251"]),
    dict(name="KOI8-R in the header as UTF-8 is refused with its own hint",
         files={"in.csv": "пролёт;tx_power\nA;5\n".encode("koi8-r")}, args=["in.csv"], status=2,
         err=["the first bytes look like KOI8-R: name it with --encoding KOI8-R"]),
    dict(name="bytes that are not UTF-8 are an error on their row",
         files={"in.csv": "span;tx_power\nУзел;5\n".encode("cp1251") + b"B;6\n"}, args=["in.csv"], status=2,
         err=["in.csv:2: column span: bytes that are not valid UTF-8"],
         out=[HEADER, "\ufffd\ufffd\ufffd\ufffd;;;;;;;;;;;line 2: column span: bytes that are not valid UTF-8",
              "B;0;0;0;0;0;0;Система работоспособна. Избыток: 3дБ;yes;3;;"]),
    # A Windows-1251 file whose header is ASCII reads as UTF-8 up to its first
    # Cyrillic row: each such row's message names the encoding as the
    # header's would; the row's error cell keeps the fault alone.
    dict(name="rows of another encoding get the header's hint",
         files={"in.csv": "span;tx_power\nУзел 1;5\nУзел 2;6\n".encode("cp1251")}, args=["-m", ",", "in.csv"],
         status=2,
         err=["in.csv:2: column span: bytes that are not valid UTF-8; the first bytes look like cp1251: name it with "
              "--encoding cp1251", "in.csv:3: column span: bytes that are not valid UTF-8; the first bytes look like"],
         out=lambda out: out.splitlines()[1].endswith(";line 2: column span: bytes that are not valid UTF-8")),
    # Comma decimals under a full stop: the message names the option that
    # reads them (a number with two marks, or with both, is no hint's).
    dict(name="a number with the other decimal mark names --decimal-mark",
         files={"in.csv": b"span;tx_power;trunk_count\nA;5;12,5\nB;5;1,5,5\nC;5;1.5,5\n"},
         args=["-m", ".", "in.csv"], status=1,
         err=["in.csv:2: the link fails: column trunk_count: \"12,5\" is no number with the decimal mark '.'; it is "
              "one with the decimal mark ',': name it with --decimal-mark ,",
              "in.csv:3: the link fails: column trunk_count: \"1,5,5\" is no number with the decimal mark '.'\n",
              "in.csv:4: the link fails: column trunk_count: \"1.5,5\" is no number with the decimal mark '.'\n"]),
    # A spreadsheet's "as shown" export groups thousands with a no-break
    # space, which a terminal prints as a blank: the message names it.
    dict(name="a no-break space in a number is named",
         files={"in.csv": "span;tx_power;trunk_count\nA;5;24\u00a0105,00\nB;5;1\u202f000\nC;5;1 000\n".encode()},
         args=["-m", ",", "in.csv"], status=1,
         err=["in.csv:2: the link fails: column trunk_count: \"24\u00a0105,00\" is no number with the decimal mark "
              "','; it holds U+00A0, a spreadsheet's thousands separator: save the stored values, not the shown ones",
              "in.csv:3: the link fails: column trunk_count: \"1\u202f000\" is no number with the decimal mark ','; "
              "it holds U+202F, a spreadsheet's thousands separator",
              "in.csv:4: the link fails: column trunk_count: \"1 000\" is no number with the decimal mark ','\n"]),
    # The results are JSON numbers: the window's texts with a full stop for
    # the mark, so that no digit changes, exponents and minus included.
    dict(name="JSON results are numbers with the digits of the texts",
         files={"in.csv": b"span;tx_power;trunk_count;trunk_loss\nA;5;1E20;0,25\nB;5;0,000001;0,0000001\n"
                          b"C;-5;1;-0,5\nD;x;1;1\n"},
         args=["-m", ",", "-f", "json", "in.csv"], status=1,
         out=lambda out: raw_numbers(out, ["trunk_result", "left_or_missing"]) == [
             ["2.5E19", "2.5E19"], ["1E-13", "1.9999999999999"], ["-0.5", "7.5"], ["null", "null"]]
         and [cell(out, i, "trunk_result") for i in range(3)] == [2.5e19, 1e-13, -0.5]
         and cell(out, 2, "fusion_result") == 0 and cell(out, 0, "span") == "A"),
    dict(name="a byte cp1251 lacks is an error on its row",
         files={"in.csv": b"span;tx_power\nA;5\x98\n"}, args=["-e", "CP1251", "-f", "json", "in.csv"], status=2,
         err=["in.csv:2: column tx_power: bytes that are not valid CP1251"],
         out=lambda out: cell(out, 0, "span") == "A" and cell(out, 0, "verdict") is None),
    dict(name="an encoding iconv does not know",
         files={"in.csv": b"span;tx_power\nA;5\n"}, args=["-e", "no-such-code", "in.csv"], status=3,
         err=["unknown encoding no-such-code"]),
    dict(name="duplicate and empty user names made unique in JSON",
         files={"in.csv": b"span;span;;tx_power;column_3\nA;B;C;5;D\n"}, args=["-f", "json", "in.csv"], status=0,
         out=lambda out: keys_of(out)[0][:5] == ["span", "span_2", "column_3_2", "column_3", "trunk_result"]
         and [value for _, value in json_pairs(out)[0][:4]] == ["A", "B", "C", "D"]),
    dict(name="a malformed row keeps the user's columns",
         files={"in.csv": b"span;tx_power;note\nA;5;x;9\nB;\"x\"y;z\n"}, args=["-f", "json", "in.csv"], status=2,
         err=["in.csv:2: 4 fields where the header has 3", "in.csv:3: text after a closing quote"],
         out=lambda out: (cell(out, 0, "span"), cell(out, 0, "note"), cell(out, 1, "span"), cell(out, 1, "note"))
         == ("A", "x", "B", None)),
    # A stray quote opens a field that a later quote breaks: the record is
    # named from the line it began on, every line it took is a row of its
    # own, and reading goes on after it.
    dict(name="a stray quote names every line it took",
         files={"in.csv": b'span;tx_power\nA;5\n"B;6\nC;7\nD;8\nE "x";9\nF;10\n'}, args=["in.csv"], status=2,
         err=["in.csv:3: a quoted field begun here runs to line 6, where text follows a closing quote; lines 3 to 6 "
              "are not computed, and reading goes on at line 7",
              "in.csv:4: inside the quoted field begun on line 3; not computed",
              "in.csv:5: inside the quoted field begun on line 3; not computed",
              "in.csv:6: inside the quoted field begun on line 3; not computed"],
         out=[HEADER, ROW_A5,
              '"""B";;;;;;;;;;;"line 3: a quoted field begun here runs to line 6, where text follows a closing quote; '
              'lines 3 to 6 are not computed, and reading goes on at line 7"',
              'C;;;;;;;;;;;"line 4: inside the quoted field begun on line 3; not computed"',
              'D;;;;;;;;;;;"line 5: inside the quoted field begun on line 3; not computed"',
              '"E ""x""";;;;;;;;;;;"line 6: inside the quoted field begun on line 3; not computed"',
              "F;0;0;0;0;0;0;Система работоспособна. Избыток: 7дБ;yes;7;;"]),
    dict(name="a quote never closed names the lines to the end",
         files={"in.csv": b'span;tx_power\nA;5\n"B;6\r\nC;7\r\n'}, args=["-f", "json", "in.csv"], status=2,
         err=["in.csv:3: a quoted field begun here is never closed; lines 3 to 4 are not computed",
              "in.csv:4: inside the quoted field begun on line 3; not computed"],
         err_absent=["reading stops"],
         out=lambda out: [cell(out, i, "span") for i in range(3)] == ["A", '"B', "C"]
         and cell(out, 2, "error") == "line 4: inside the quoted field begun on line 3; not computed"),
    # Coordinates and sizes as people type them: a quote that does not open
    # a field is a character, as spreadsheets read it.
    dict(name="a quote inside an unquoted field is a character",
         files={"in.csv": "span;tx_power\n37°36'37.8\"N;5\n12\" cable;5\n".encode()}, args=["in.csv"], status=0,
         out=[HEADER, "\"37°36'37.8\"\"N\"" + ROW_A5[1:], "\"12\"\" cable\"" + ROW_A5[1:]]),
    dict(name="a misspelled input column is named",
         files={"in.csv": b"span;tx_powr;rx_sensitivity\nA;18;-20\n"}, args=["in.csv"], status=0,
         err=["in.csv:1: warning: column tx_powr is passed through as your own; did you mean the input column "
              "tx_power?", "in.csv:1: warning: no column for tx_power (0), margin (3),"],
         err_absent=["column span is"]),
    # A planner's header: the unit after the name, or in brackets, in any
    # case. The columns are the input columns they name (the program before
    # took them for the user's own and computed the start texts, exit 0).
    dict(name="units after the names in the header",
         files={"in.csv": "span;tx_power;rx_sensitivity;trunk_count, км;TRUNK_LOSS (дБ/км)\nA;5;-28;42,7;0,25\n"
                .encode()},
         args=["-m", ",", "in.csv"], status=0,
         out=[HEADER, "A;10,675;0;0;0;0;0;Система работоспособна. Избыток: 19,325дБ;yes;19,325;;"],
         err_absent=["passed through", "trunk_count (0)", "trunk_loss (0,25)"]),
    # A missing input column's name inside a user's column: that column was
    # meant, and no link is computed with the start text in its place.
    dict(name="a missing column's name inside another column refuses the header",
         files={"in.csv": b"span;tx_power;my_rx_sensitivity\nA;5;-28\n", "out.csv": b"old\n"},
         args=["-m", ",", "in.csv", "-o", "out.csv"], status=2,
         err=["in.csv:1: column my_rx_sensitivity (column 3) holds the name of the missing input column "
              "rx_sensitivity; name it rx_sensitivity alone, or rename it"],
         after={"out.csv": b"old\n"}),
    dict(name="a misspelled result column is named",
         files={"in.csv": b"span;tx_power;Verdikt\nA;5;x\n"}, args=["in.csv"], status=0,
         err=["warning: column Verdikt is passed through as your own; did you mean the result column verdict"]),
    dict(name="every input column given, after a blank line: no warning",
         files={"in.csv": b"\nspan;tx_power;rx_sensitivity;margin;trunk_count;trunk_loss;fusion_count;fusion_loss;"
                          b"connector_count;connector_loss;mechanical_count;mechanical_loss;oadm_count;oadm_loss;"
                          b"xwdm_count;xwdm_loss\nA;5;0;3;0;0;0;0;0;0;0;0;0;0;0;0\n"}, args=["in.csv"], status=0,
         err_exact="", out=[HEADER, ROW_A5]),
    dict(name="no input column at all",
         files={"in.csv": b"span,tx_power\nA,5\n"}, args=["-d", ";", "in.csv"], status=2,
         err=["in.csv:1: the header names no input column (tx_power, rx_sensitivity,"], out=[]),
    dict(name="an unquoted field beyond 16 MiB",
         files={"in.csv": b"span;tx_power\nA;5\nB;" + b"7" * ((16 << 20) + 5) + b"\nC;1\n"}, args=["in.csv"],
         status=2,
         err=["in.csv:3: a field longer than 16 MiB, the most one field may hold; reading stops here, and no row "
              "after it is computed"],
         err_absent=["quote"], out=[HEADER, ROW_A5]),
    dict(name="lines ended by CR alone",
         files={"in.csv": b"span;tx_power\rA;5\r\rB\rC;\"x\"y\r"}, args=["in.csv"], status=2,
         err=["in.csv:4: 1 field where the header has 2", "in.csv:5: text after a closing quote"]),
    dict(name="CR and CRLF lines number alike",
         files={"in.csv": b"span;tx_power\r\nA;5\rB\r\nC\n"}, args=["in.csv"], status=2,
         err=["in.csv:3: 1 field where the header has 2", "in.csv:4: 1 field where the header has 2"]),
    dict(name="a failing link is named with its field",
         files={"in.csv": b"span;tx_power;trunk_count\nA;5;4x\nB;5;1\n"}, args=["in.csv"], status=1,
         err=["tessavo-batch: in.csv:2: the link fails: column trunk_count: \"4x\" is no number with the "
              "decimal mark ','"],
         out=[HEADER, "A;;;;;;;;;;;" + FAIL, "B;0,25;0;0;0;0;0;Система работоспособна. Избыток: 1,75дБ;yes;1,75;;"]),
    dict(name="a missing column whose start text fails is named",
         files={"in.csv": b"span;tx_power;trunk_count\nA;5;4\n"}, args=["-m", ".", "in.csv"], status=1,
         err=["in.csv:2: the link fails: column trunk_loss: missing, and its start text \"0,25\" is no number"]),
    dict(name="a failing link names the step that overflowed",
         files={"in.csv": b"span;tx_power;fusion_count;fusion_loss\nA;5;1E3000;1E3000\nB;5;1E200;1E200\n"},
         args=["in.csv"], status=1,
         err=["in.csv:2: the link fails: fusion_count times fusion_loss: Floating point overflow",
              "in.csv:3: the link fails: the total loss, held as a double: Floating point overflow"],
         out=[HEADER, "A;0;;;;;;;;;;" + FAIL, "B;0;1E400;0;0;0;0;;;;;" + FAIL]),
    dict(name="two outputs name one new file, spelled two ways",
         files={"in.csv": b"span;tx_power\nA;5\n"}, args=["in.csv", "-o", "res.csv", "--report", "./res.csv"],
         status=3, err=["tessavo-batch: the report ./res.csv is the same file as the output res.csv"],
         no_other_files=True),
    dict(name="two outputs name one new file through ..",
         files={"in.csv": b"span;tx_power\nA;5\n"}, dirs=["sub"],
         args=["in.csv", "-o", "out.csv", "-r", "sub/../out.csv"], status=3,
         err=["the report sub/../out.csv is the same file as the output out.csv"], no_other_files=True),
    dict(name="two outputs name one new file through a link to its folder",
         files={"in.csv": b"span;tx_power\nA;5\n"}, dirs=["sub"], links={"alias": "sub"},
         args=["in.csv", "-o", "sub/out.csv", "-r", "alias/out.csv"], status=3,
         err=["the report alias/out.csv is the same file as the output sub/out.csv"],
         out=[], after={"sub": None}),
    dict(name="two outputs name one existing file",
         files={"in.csv": b"span;tx_power\nA;5\n", "out.csv": b"old\n"},
         args=["in.csv", "-o", "out.csv", "-r", "./out.csv"], status=3,
         err=["the report ./out.csv is the same file as the output out.csv"], after={"out.csv": b"old\n"},
         no_other_files=True),
    dict(name="two outputs of one name in two folders are two files",
         files={"in.csv": b"span;tx_power\nA;5\n"}, dirs=["sub"],
         args=["in.csv", "-o", "out.csv", "-r", "sub/out.csv"], status=0,
         after={"out.csv": (HEADER + "\n" + ROW_A5 + "\n").encode()}),
] + [
    # Standard output by any of its names is written where the shell put it:
    # `>>` keeps the lines before, and no temporary file replaces the file.
    dict(name=f"-o {spelling} appends to the file standard output is appended to",
         files={"in.csv": b"span;tx_power\nA;5\n", "log.csv": b"old line\n"}, args=["in.csv", "-o", spelling],
         stdout_file="log.csv", stdout_append=True, status=0,
         after={"log.csv": ("old line\n" + HEADER + "\n" + ROW_A5 + "\n").encode()}, no_other_files=True,
         posix_only={"-": None, "log.csv": WINE_STD_HANDLE}.get(spelling, LINUX_NAMES))
    for spelling in ["-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "log.csv"]
] + [
    dict(name="-o /dev/fd/1 to a pipe", posix_only=LINUX_NAMES,
         files={"in.csv": b"span;tx_power\nA;5\n"}, args=["in.csv", "-o", "/dev/fd/1"], status=0, out=[HEADER, ROW_A5]),
] + [
    dict(name=f"standard output named {spelling} is the input file",
         files={"same.csv": b"span;tx_power\nA;5\n"}, args=["same.csv", "-o", spelling], stdout_file="same.csv",
         stdout_append=True, status=3, err=["tessavo-batch: standard output is the input file same.csv"],
         after={"same.csv": b"span;tx_power\nA;5\n"}, no_other_files=True, posix_only=LINUX_NAMES)
    for spelling in ["/dev/stdout", "/proc/self/fd/1"]
] + [
    dict(name="a report named /dev/stdout beside a file output", posix_only=LINUX_NAMES,
         files={"in.csv": b"span;tx_power\nA;5\n", "log.csv": b"old line\n"},
         args=["in.csv", "-o", "out.csv", "-r", "/dev/stdout"], stdout_file="log.csv", stdout_append=True, status=3,
         err=["the report /dev/stdout is standard output; the report must be a file"],
         after={"log.csv": b"old line\n"}, no_other_files=True),
    dict(name="a report named /dev/stdout with the rows on standard output", posix_only=LINUX_NAMES,
         files={"in.csv": b"span;tx_power\nA;5\n", "log.csv": b"old line\n"},
         args=["in.csv", "-r", "/dev/stdout"], stdout_file="log.csv", stdout_append=True, status=3,
         err=["the report /dev/stdout is the same file as standard output"], after={"log.csv": b"old line\n"},
         no_other_files=True),
]


def check(case, status, raw, err, folder):
    problems = []
    if status != case["status"]:
        problems.append(f"status {status}, expected {case['status']}")
    for line in case.get("err", []):
        if line not in err:
            problems.append(f"standard error lacks {line!r}")
    for text in case.get("err_absent", []):
        if text in err:
            problems.append(f"standard error holds {text!r}")
    if "err_exact" in case and err != case["err_exact"]:
        problems.append(f"standard error is not {case['err_exact']!r}")
    if "out_bytes" in case and raw != case["out_bytes"]:
        problems.append(f"output bytes {raw!r}, expected {case['out_bytes']!r}")
    encoding = case.get("out_encoding", "utf-8")
    try:
        out = raw.decode(encoding)
    except UnicodeDecodeError:
        out = raw.decode(encoding, errors="replace")
        if "out_bytes" not in case:
            problems.append(f"the output is not {encoding}")
    expected = case.get("out")
    if isinstance(expected, list) and out.splitlines() != expected:
        problems.append(f"output lines {out.splitlines()!r}, expected {expected!r}")
    if callable(expected):
        try:
            good = expected(out)
        except (ValueError, KeyError, IndexError) as error:
            good = False
            problems.append(f"output unreadable: {error}")
        if not good:
            problems.append("output check failed")
    for name, content in case.get("after", {}).items():
        if content is None:  # a folder that must stay empty
            if os.listdir(os.path.join(folder, name)):
                problems.append(f"{name} holds {os.listdir(os.path.join(folder, name))}")
            continue
        with open(os.path.join(folder, name), "rb") as f:
            if f.read() != content:
                problems.append(f"{name} changed")
    if case.get("no_other_files"):
        left = sorted(set(os.listdir(folder)) - set(case["files"]) - set(case.get("dirs", [])))
        if left:
            problems.append(f"files left behind: {left}")
    return problems


def run_case(case, root):
    folder = os.path.join(root, "case")
    os.mkdir(folder)
    try:
        for name in case.get("dirs", []):
            os.mkdir(os.path.join(folder, name))
        for name, content in case["files"].items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)
        for name, target in case.get("links", {}).items():
            os.symlink(target, os.path.join(folder, name))
        env = dict(os.environ, LC_ALL="ru_RU.UTF-8")
        env.pop("LC_NUMERIC", None)
        env.pop("LANG", None)
        args = case["args"]
        if not case.get("mark_from_locale") and not any(a in ("-m", "--decimal-mark") for a in args):
            args = ["-m", ","] + args
        stdin = subprocess.DEVNULL
        if "stdin_file" in case:
            stdin = open(os.path.join(folder, case["stdin_file"]), "rb")
        stdout = subprocess.PIPE
        if "stdout_file" in case:
            stdout = open(os.path.join(folder, case["stdout_file"]), "ab" if case.get("stdout_append") else "r+b")
        if "stdin_file" in case:
            # Through a pipe, as `cat file | tessavo-batch` gives it.
            feeder = subprocess.Popen(["cat"], stdin=stdin, stdout=subprocess.PIPE)
            stdin.close()
            stdin = feeder.stdout
        result = subprocess.run(EMULATOR + [PROGRAM] + args, cwd=folder, env=env, stdin=stdin, stdout=stdout,
                                stderr=subprocess.PIPE, timeout=120)
        if stdin is not subprocess.DEVNULL:
            stdin.close()
            feeder.wait()
        if stdout is not subprocess.PIPE:
            stdout.close()
        err = result.stderr.decode("utf-8", errors="replace")
        problems = check(case, result.returncode, result.stdout or b"", err, folder)
        if problems:
            problems.append("standard error was:\n" + err)
        return problems
    finally:
        subprocess.run(["rm", "-rf", folder], check=True)


def run_on_terminal(args, stdout_to_terminal, rows_before_pause, rows_after_pause):
    """Runs the program with standard error on a pseudo-terminal, and standard
    output on the same one or a pipe; the input comes through a pipe in two
    parts with a pause between them longer than the program waits before it
    shows progress. Returns what reached the terminal and the output."""
    master, slave = pty.openpty()
    process = subprocess.Popen([PROGRAM, "-m", ",", "-j", "1"] + args, stdin=subprocess.PIPE,
                               stdout=slave if stdout_to_terminal else subprocess.PIPE, stderr=slave)
    os.close(slave)
    terminal = b""
    output = []
    reader = None
    if not stdout_to_terminal:
        reader = threading.Thread(target=lambda: output.append(process.stdout.read()))
        reader.start()

    def drain(wait):
        nonlocal terminal
        while True:
            ready, _, _ = select.select([master], [], [], wait)
            if not ready:
                return
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return
            if not chunk:
                return
            terminal += chunk

    rows = "".join(f"L{i};{i % 90},5\n" for i in range(rows_before_pause + rows_after_pause))
    lines = rows.splitlines(keepends=True)
    process.stdin.write(b"span;trunk_count\n")
    process.stdin.write("".join(lines[:rows_before_pause]).encode())
    process.stdin.flush()
    deadline = time.monotonic() + 1.5  # the program shows progress once a run lasts a second
    while time.monotonic() < deadline:
        drain(0.05)
    process.stdin.write("".join(lines[rows_before_pause:]).encode())
    process.stdin.close()
    # The terminal is read until the program ends, so that it never waits
    # for room on it.
    while process.poll() is None:
        drain(0.05)
    drain(0.2)
    os.close(master)
    if reader:
        reader.join()
    output = output[0] if output else b""
    return terminal.decode("utf-8", errors="replace"), output


def progress_cases():
    problems = []
    terminal, _ = run_on_terminal([], True, 2000, 5000)
    if "links/s" in terminal:
        problems.append("progress line: shown on the terminal that also gets the rows")
    if terminal.count("Система") != 7000:
        problems.append(f"progress line: {terminal.count('Система')} result rows on the terminal, expected 7000")
    terminal, output = run_on_terminal([], False, 2000, 5000)
    if "links/s" not in terminal:
        problems.append("progress line: not shown on a terminal that gets no rows")
    if output.decode().count("\n") != 7001:
        problems.append("progress line: the rows written to the pipe are incomplete")
    terminal, _ = run_on_terminal(["-o", "/dev/stdout"], True, 2000, 5000)
    if "links/s" in terminal:
        problems.append("progress line: shown on the terminal that gets the rows through -o /dev/stdout")
    return problems


def tgkill(pid, tid, number):
    """Sends a signal to one thread of a process, which only that thread may take."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.tgkill(pid, tid, number) != 0:
        raise OSError(ctypes.get_errno(), "tgkill")


def interrupted_run(root, number, jobs, to_worker):
    """Runs the program with both outputs over old files and its input from
    a pipe, signals it once it has written rows to its temporary output
    (to a worker thread, with to_worker), and returns what went wrong."""
    folder = os.path.join(root, "interrupted")
    os.mkdir(folder)
    name = f"{signal.Signals(number).name}, -j {jobs}" + (", to a worker thread" if to_worker else "")
    old = {"out.csv": b"old rows\n", "out.html": b"old page\n"}
    for file, content in old.items():
        with open(os.path.join(folder, file), "wb") as f:
            f.write(content)
    problems = []
    with open(os.path.join(root, "interrupted.err"), "w+b") as err:
        # A signal the shell that started the tests ignores (nohup) stays
        # ignored in the program; these runs want the signals as a user
        # at a terminal has them.
        process = subprocess.Popen(
            EMULATOR + [PROGRAM, "-m", ",", "-j", str(jobs), "-o", "out.csv", "-r", "out.html", "-"], cwd=folder,
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=err,
            preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL)
                                for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)])
        try:
            process.stdin.write(b"span;trunk_count\n" + "".join(f"L{i};{i % 90},5\n" for i in range(5000)).encode())
            process.stdin.flush()
            # Rows past the header reach the temporary file once a few chunks
            # are computed; the rest of the input never comes.
            deadline = time.monotonic() + 120
            temporaries = []
            while time.monotonic() < deadline and process.poll() is None:
                temporaries = sorted(f for f in os.listdir(folder) if f.startswith("."))
                written = [f for f in temporaries if f.startswith(".out.csv.")]
                try:
                    if written and os.path.getsize(os.path.join(folder, written[0])) > 4096:
                        break
                except FileNotFoundError:
                    pass
                time.sleep(0.01)
            else:
                problems.append(f"{name}: no rows reached a temporary output (files {os.listdir(folder)})")
            if not problems:
                if [f.split(".")[2] for f in temporaries] != ["csv", "html"]:
                    problems.append(f"{name}: temporary files while running: {temporaries}")
                workers = [int(t) for t in os.listdir(f"/proc/{process.pid}/task") if int(t) != process.pid]
                if to_worker and not workers:
                    problems.append(f"{name}: no worker thread to signal")
                elif to_worker:
                    tgkill(process.pid, workers[0], number)
                else:
                    process.send_signal(number)
                try:
                    status = process.wait(timeout=120)
                except subprocess.TimeoutExpired:
                    status = "none: still running after two minutes"
                if status != 128 + number:
                    problems.append(f"{name}: exit status {status}, expected {128 + number}")
                left = sorted(set(os.listdir(folder)) - set(old))
                if left:
                    problems.append(f"{name}: files left behind: {left}")
                for file, content in old.items():
                    with open(os.path.join(folder, file), "rb") as f:
                        if f.read() != content:
                            problems.append(f"{name}: {file} changed")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            try:
                process.stdin.close()
            except BrokenPipeError:
                pass
            if problems:
                err.seek(0)
                problems.append("standard error was:\n" + err.read().decode("utf-8", errors="replace"))
    subprocess.run(["rm", "-rf", folder], check=True)
    return problems


def reader_gone_run(root):
    """Runs the program with its rows to a pipe whose reader goes away after
    the first bytes (as `| head` does) and a report over an old one: the
    write that finds no reader ends it as SIGPIPE would, without leaving
    the temporary report behind."""
    folder = os.path.join(root, "reader-gone")
    os.mkdir(folder)
    with open(os.path.join(folder, "out.html"), "wb") as f:
        f.write(b"old page\n")
    problems = []
    process = subprocess.Popen(EMULATOR + [PROGRAM, "-m", ",", "-j", "1", "-r", "out.html", "-"], cwd=folder,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def feed():
        # Far more rows than a pipe holds, so that the program must write
        # after the reader has gone.
        try:
            process.stdin.write(b"span;trunk_count\n" + "".join(f"L{i};{i % 90},5\n" for i in range(20000)).encode())
            process.stdin.close()
        except BrokenPipeError:
            pass

    feeder = threading.Thread(target=feed)
    feeder.start()
    if not process.stdout.read(1):
        problems.append("reader gone: no row reached the pipe")
    process.stdout.close()
    try:
        status = process.wait(timeout=120)
    except subprocess.TimeoutExpired:
        process.kill()
        status = "none: still running after two minutes"
    feeder.join()
    # Windows has no SIGPIPE: the write fails, and the run ends as when a
    # file cannot be written.
    expected = 3 if EMULATOR else 128 + signal.SIGPIPE
    if status != expected:
        problems.append(f"reader gone: exit status {status}, expected {expected}")
    left = sorted(set(os.listdir(folder)) - {"out.html"})
    if left:
        problems.append(f"reader gone: files left behind: {left}")
    with open(os.path.join(folder, "out.html"), "rb") as f:
        if f.read() != b"old page\n":
            problems.append("reader gone: out.html changed")
    subprocess.run(["rm", "-rf", folder], check=True)
    return problems


def console_cases():
    """On Windows a console shows UTF-16: the rows and the messages, written
    as UTF-8 bytes, would come out in its OEM code page (437 or 866). Under
    Wine a program on a terminal has such a console, which shows what it is
    given on the terminal; its control sequences and line wrapping are taken
    out before the texts are looked for. The input is Windows-1251, whose
    results in a file would be too: a console is shown their text."""
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "Пролёты.csv"), "wb") as f:
            f.write("span;tx_power\nУзел 1;5\nБ;x\n".encode("cp1251"))
        master, slave = pty.openpty()
        process = subprocess.Popen(EMULATOR + [PROGRAM, "-m", ",", "-e", "cp1251", "Пролёты.csv"], cwd=folder,
                                   stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
        os.close(slave)
        shown = b""
        while True:
            ready, _, _ = select.select([master], [], [], 120)
            if not ready:
                problems.append("console: nothing more shown in two minutes")
                break
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        os.close(master)
        status = process.wait(timeout=120)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", shown.decode("utf-8", errors="replace")).replace("\r", "")
    flat = text.replace("\n", "")
    if status != 1:
        problems.append(f"console: exit status {status}, expected 1")
    for expected in ["Узел 1;0;0;0;0;0;0;Система работоспособна. Избыток: 2дБ;yes;2;;", "Б;;;;;;;;;;;" + FAIL,
                     "Пролёты.csv:3: the link fails: column tx_power"]:
        if expected not in flat:
            problems.append(f"console: {expected!r} not shown")
    if problems:
        problems.append("the console showed:\n" + text)
    return problems


def interrupt_cases():
    problems = []
    with tempfile.TemporaryDirectory() as root:
        runs = [(signal.SIGINT, 1, False), (signal.SIGTERM, 1, False), (signal.SIGHUP, 1, False),
                (signal.SIGTERM, 2, False), (signal.SIGINT, 2, True)]
        if EMULATOR:
            # Wine hands SIGINT to the program as the console's Ctrl+C; Windows
            # has no SIGTERM or SIGHUP to catch.
            runs = [(signal.SIGINT, 1, False), (signal.SIGINT, 2, False)]
        for number, jobs, to_worker in runs:
            problems += interrupted_run(root, number, jobs, to_worker)
        problems += reader_gone_run(root)
    return problems


def main():
    with wine_services.kept_up(EMULATOR):
        return run_all()


def run_all():
    failed = 0
    with tempfile.TemporaryDirectory() as root:
        for case in CASES:
            if EMULATOR and case.get("posix_only"):
                print(f"SKIP: {case['name']} ({case['posix_only']})")
                continue
            problems = run_case(case, root)
            print(("FAIL: " if problems else "PASS: ") + case["name"])
            for problem in problems:
                print("  " + problem)
            failed += bool(problems)
    if EMULATOR:
        # A pseudo-terminal is no Windows console.
        print("SKIP: the progress line only where it cannot mix with the rows (a Linux terminal)")
    else:
        problems = progress_cases()
        print(("FAIL: " if problems else "PASS: ") + "the progress line only where it cannot mix with the rows")
        for problem in problems:
            print("  " + problem)
        failed += bool(problems)
    if EMULATOR:
        problems = console_cases()
        print(("FAIL: " if problems else "PASS: ") + "rows and messages readable in a console")
        for problem in problems:
            print("  " + problem)
        failed += bool(problems)
    problems = interrupt_cases()
    print(("FAIL: " if problems else "PASS: ") + "a signal removes the temporary files and leaves the old ones")
    for problem in problems:
        print("  " + problem)
    failed += bool(problems)
    print(f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
