#!/bin/bash
# The batch program as a user runs it: exit statuses, standard input and
# output, the decimal mark from the locale, the formats and the report,
# and wrong options.
#
# Usage: command_line_test.sh PATH_TO_TESSAVO_BATCH
set -u
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

. "$(dirname "$0")/../lib/checks.sh"
# Runs the program with the given arguments; keeps its status, output and
# messages for the checks that follow.
run() {
  "$@" >"$dir/out" 2>"$dir/err"
  status=$?
}
out_has() { grep -qF -- "$1" "$dir/out"; }
err_has() { grep -qF -- "$1" "$dir/err"; }

printf 'link;tx_power;rx_sensitivity;trunk_count;fusion_count;connector_count\nA;3;-28;40;10;4\n' >"$dir/good.csv"
printf 'link;tx_power\nA;3\nB;x\n' >"$dir/failing.csv"
printf 'link;tx_power\nA;3\nB\n' >"$dir/ragged.csv"

# The mark follows the locale as in the window: a comma under ru_RU.
run env -u LC_NUMERIC -u LANG LC_ALL=ru_RU.UTF-8 "$program" "$dir/good.csv"
check "comma locale: every link computed, status 0" test "$status" -eq 0
check "comma locale: the window's verdict" out_has "A;10;0,5;2;0;0;0;Система работоспособна. Избыток: 15,5дБ;yes;15,5;;"
check "comma locale: only the warning of the missing columns on standard error" \
  bash -c "test \"\$(grep -vc ': warning: no column for ' '$dir/err')\" -eq 0"

# Under the C locale the mark is a full stop: 0,25 and the comma texts are refused.
run env -u LC_NUMERIC -u LANG LC_ALL=C "$program" "$dir/good.csv"
check "full-stop locale: the start text 0,25 fails the link, status 1" test "$status" -eq 1
check "full-stop locale: the error text" out_has ";Проверьте правильность введенных данных"
check "full-stop locale: told why" err_has "column trunk_loss is missing"

# The option wins over the locale.
run env LC_ALL=C "$program" --decimal-mark , "$dir/good.csv"
check "--decimal-mark , under C: status 0" test "$status" -eq 0

run "$program" -m , "$dir/failing.csv"
check "a failing link: status 1" test "$status" -eq 1
check "a failing link: the other link is still computed" out_has "A;0;0;0;0;0;0;Система работоспособна. Избыток: 0дБ;yes;0;;"

run "$program" -m , "$dir/ragged.csv"
check "a ragged row: status 2" test "$status" -eq 2
check "a ragged row: named with its line" err_has "ragged.csv:3: 1 field where the header has 2"

run "$program" -m , "$dir/missing.csv"
check "a missing input: status 3" test "$status" -eq 3
check "a missing input: named" err_has "cannot open $dir/missing.csv: No such file or directory"

run "$program" -m , "$dir/good.csv" -o "$dir/no/such/folder/out.csv"
check "an output that cannot be made: status 3" test "$status" -eq 3

run "$program" --format xml "$dir/good.csv"
check "a wrong option value: status 3" test "$status" -eq 3
check "a wrong option value: named" err_has "--format"

run "$program" --delimiter ab "$dir/good.csv"
check "a delimiter of two characters: status 3" test "$status" -eq 3

run "$program" --help
check "--help: status 0" test "$status" -eq 0
check "--help: names the input columns" out_has "trunk_loss (0,25)"
run "$program" --version
check "--version: status 0 and the version" bash -c "test $status -eq 0 && grep -q '^tessavo-batch [0-9]' '$dir/out'"

# Standard input to standard output, JSON, and the output to a file.
run bash -c "'$program' -m , -f json <'$dir/good.csv'"
check "json from standard input: status 0" test "$status" -eq 0
check "json from standard input: valid JSON with the link" \
  python3 -c "import json,sys; rows=json.load(open(sys.argv[1])); assert rows[0]['link']=='A' and rows[0]['operable'] is True and rows[0]['left_or_missing']==15.5" "$dir/out"
run "$program" -m , "$dir/good.csv" -o "$dir/result.csv" --report "$dir/report.html" -j 2
check "-o and --report: status 0, nothing on standard output" bash -c "test $status -eq 0 && test ! -s '$dir/out'"
check "-o: the file holds the results" grep -qF "Избыток: 15,5дБ" "$dir/result.csv"
check "--report: one chart" test "$(grep -o '<svg ' "$dir/report.html" | wc -l)" -eq 1

# A long input to a pipe: no progress line, since standard error is no terminal.
python3 -c "
import sys
print('link;trunk_count')
for i in range(30000): print(f'L{i};{i % 90},5')" >"$dir/long.csv"
run "$program" -m , "$dir/long.csv"
check "30000 links: 30001 lines out" test "$(wc -l <"$dir/out")" -eq 30001
check "no progress line off a terminal" bash -c "! grep -q 'links/s' '$dir/err'"

checks_summary
