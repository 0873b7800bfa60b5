#!/bin/sh
# The automatic repair's evaluation, run line by line through cpfix, gives
# the engine's own figures, on a small corpus of texts in five languages
# misread in the ways each meets.
# Usage: eval_agreement_test.sh EVALUATE CPFIX CORPUS_DIR
evaluate=$1 cpfix=$2 corpus=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$evaluate" "$corpus" measure >"$work/engine.txt" 2>/dev/null || { echo "FAILED: evaluate"; exit 1; }
"$evaluate" "$corpus" measure --through "$cpfix" >"$work/cpfix.txt" 2>/dev/null || { echo "FAILED: evaluate --through"; exit 1; }
failed=0
# The figures must be worth holding together: texts repaired, and some left.
grep -q "% exact" "$work/engine.txt" || { echo "FAILED: no figures"; failed=1; }
# (The misreadings the repairs named are the engine's alone to count.)
if ! diff -u "$work/engine.txt" "$work/cpfix.txt" -I '^misreadings named'; then
    echo "FAILED: cpfix's figures differ from the engine's"
    failed=1
fi
cat "$work/engine.txt"
[ "$failed" -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
[ "$failed" -eq 0 ]
