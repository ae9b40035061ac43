# Named checks for the shell tests, sourced by bash and by sh (dash) alike:
#   . "$(dirname "$0")/../lib/checks.sh"
# check NAME COMMAND... runs the command and prints "PASS: NAME" or
# "FAIL: NAME", counting each; checks_summary prints the counts and returns
# non-zero when any check failed, so that it can end the script:
#   checks_summary; exit
# check itself returns 0 whatever the command did, so that a script under
# set -e goes on to its other checks and its clean-up; fatal is the check
# whose failure is returned, for the steps that depend on it.

passed=0
failed=0

check() {  # check NAME COMMAND...
  checks_name=$1
  shift
  if "$@"; then
    echo "PASS: $checks_name"
    passed=$((passed + 1))
  else
    echo "FAIL: $checks_name"
    failed=$((failed + 1))
  fi
  return 0
}

# A check that the steps after it depend on: returns 1 when it failed.
fatal() {  # fatal NAME COMMAND...
  checks_failed_before=$failed
  check "$@"
  [ "$failed" -eq "$checks_failed_before" ]
}

# Prints the counts; true when every check passed.
checks_summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
