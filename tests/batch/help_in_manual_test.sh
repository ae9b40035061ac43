#!/bin/bash
# Every option that --help lists, in its short and long forms, is described
# in the manual page, and the manual page lists no option that --help lacks:
# the two are written by hand and drift apart otherwise.
#
# Usage: help_in_manual_test.sh PATH_TO_TESSAVO_BATCH PATH_TO_MANUAL_PAGE
set -u
program=$1
manual=$2

help=$("$program" --help) || { echo "FAIL: --help exits with $?"; exit 1; }
# The option lines of --help: "  -o,--output TEXT ..." or "  --version ...".
options=$(printf '%s\n' "$help" | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n')
[ -n "$options" ] || { echo "FAIL: no options found in --help"; exit 1; }

failed=0
for option in $options; do
  # groff writes each hyphen of an option as \-.
  escaped=${option//-/\\\\-}
  if grep -q -- "^\.[BI]R* .*${escaped}\b" "$manual" || grep -q -- "^\.B ${escaped}$" "$manual"; then
    echo "PASS: $option is in the manual page"
  else
    echo "FAIL: $option is in --help but not among the manual page's options"
    failed=1
  fi
done

# The options the manual page describes (.TP items under OPTIONS) are all in --help.
described=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$manual" | grep -A1 '^\.TP' | grep '^\.B' | tr -d '\\' |
  grep -o -- '--[a-z-]*[a-z]\|-[a-z]\b')
for option in $described; do
  if printf '%s\n' "$options" | grep -qx -- "$option"; then
    echo "PASS: $option of the manual page is in --help"
  else
    echo "FAIL: $option is in the manual page but not in --help"
    failed=1
  fi
done
exit $failed
