#!/bin/sh
# cpfix.exe under Wine, once: UTF-8 read from a file and written to one,
# a file rewritten in place, and --check's exit status.
# Usage: cpfix_smoke_test.sh WINE_WRAPPER CPFIX_EXE
wine=$1 cpfix=$2
failed=0 passed=0
check() {  # description, then the command that must succeed
    what=$1; shift
    if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Right lines, misread ones (UTF-8 read as Windows-1251, CRLF; Windows-1251
# read as Latin-1), a BOM, and no newline at the end.
printf '\357\273\277Plain line\nРџСЂРёРІРµС‚, РєР°Рє РґРµР»Р°?\r\nПривет, как дела?\nÑúåøü æå åù¸ ýòèõ ìÿãêèõ ôðàíöóçñêèõ áóëîê' >in.txt
printf '\357\273\277Plain line\nПривет, как дела?\r\nПривет, как дела?\nСъешь же ещё этих мягких французских булок' >expected.txt

"$wine" "$cpfix" in.txt >out.txt 2>err.txt
check "writes the repaired text (status 0)" test $? -eq 0
check "the output is the repaired text, byte for byte" cmp -s out.txt expected.txt
check "nothing on standard error" test ! -s err.txt

cp in.txt rewritten.txt
"$wine" "$cpfix" --in-place --backup .orig rewritten.txt 2>err.txt
check "rewrites a file in place (status 0)" test $? -eq 0
check "the file holds the repaired text" cmp -s rewritten.txt expected.txt
check "the backup holds the original" cmp -s rewritten.txt.orig in.txt

"$wine" "$cpfix" --check in.txt 2>err.txt
check "--check: 1 when a line would be repaired" test $? -eq 1
"$wine" "$cpfix" --check expected.txt 2>err.txt
check "--check: 0 when none would" test $? -eq 0
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
