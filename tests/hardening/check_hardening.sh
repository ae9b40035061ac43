#!/bin/sh
# Checks that a built program carries the hardening that Debian gives its
# packages, as far as the file shows it:
#   - position-independent (ELF type DYN with the PIE flag);
#   - full RELRO: a GNU_RELRO segment and immediate binding (BIND_NOW);
#   - a non-executable stack (GNU_STACK without E);
#   - the stack protector (__stack_chk_fail imported);
#   - control-flow protection: main starts with ENDBR64 (Debian 12's own C
#     start files carry no IBT/SHSTK note, so the program as a whole cannot
#     be marked; what the compiler adds to our code is checked instead).
# _FORTIFY_SOURCE leaves a trace only where a call needs checking at run
# time, which the file may not have; the build adds it with the rest.
set -eu
program=$1
. "$(dirname "$0")/../lib/checks.sh"
check "PIE" eval "readelf -hW '$program' | grep -q 'Type: *DYN' && readelf -dW '$program' | grep -q 'FLAGS_1.*PIE'"
check "RELRO segment" eval "readelf -lW '$program' | grep -q GNU_RELRO"
check "immediate binding" eval "readelf -dW '$program' | grep -Eq 'BIND_NOW|FLAGS_1.*NOW'"
check "non-executable stack" eval "readelf -lW '$program' | grep GNU_STACK | grep -qv 'RWE'"
check "stack protector" eval "readelf -sW --dyn-syms '$program' | grep -q '__stack_chk_fail'"
if [ "$(uname -m)" = x86_64 ]; then
  check "control-flow protection" \
    eval "objdump -d --no-show-raw-insn --disassemble=main '$program' | grep -A1 '<main>:' | grep -q endbr64"
fi
checks_summary
