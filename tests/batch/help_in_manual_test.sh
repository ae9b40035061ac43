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

. "$(dirname "$0")/../lib/checks.sh"
# Whether the manual page describes OPTION: groff writes each hyphen of an
# option as \-.
in_manual() {
  local escaped=${1//-/\\\\-}
  grep -q -- "^\.[BI]R* .*${escaped}\b" "$manual" || grep -q -- "^\.B ${escaped}$" "$manual"
}
for option in $options; do
  check "$option of --help is among the manual page's options" in_manual "$option"
done

# The options the manual page describes (.TP items under OPTIONS) are all in --help.
described=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$manual" | grep -A1 '^\.TP' | grep '^\.B' | tr -d '\\' |
  grep -o -- '--[a-z-]*[a-z]\|-[a-z]\b')
for option in $described; do
  check "$option of the manual page is in --help" grep -qx -- "$option" <<<"$options"
done
checks_summary
