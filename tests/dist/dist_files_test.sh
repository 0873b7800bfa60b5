#!/bin/sh
# The release files that `make dist` made: exactly the three named for the
# version, a zip of exactly the program and cpfix.exe (the ones built),
# README.txt and LICENSE.txt, and SHA256SUMS that checks.
# Usage: dist_files_test.sh DIST_DIR VERSION BUILT_PROGRAM BUILT_CPFIX
dist=$1 version=$2 program=$3 cpfix=$4
export LC_ALL=C
failed=0 passed=0
check() {  # description, then the command that must succeed
    what=$1; shift
    if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}
zip="cpcorrector-$version-win32.zip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check "dist/ holds the zip, the installer and SHA256SUMS, and nothing else" \
    test "$(ls "$dist" | sort | tr '\n' ' ')" = "SHA256SUMS cpcorrector-$version-setup.exe $zip "
check "the zip holds exactly cpcorrector.exe, cpfix.exe, README.txt and LICENSE.txt" \
    test "$(cd "$dist" && cmake -E tar tf "$zip" | sort | tr '\n' ' ')" = "LICENSE.txt README.txt cpcorrector.exe cpfix.exe "
(cd "$work" && cmake -E tar xf "$dist/$zip")
check "the zip's program is the one built" cmp -s "$work/cpcorrector.exe" "$program"
check "the zip's cpfix.exe is the one built" cmp -s "$work/cpfix.exe" "$cpfix"
check "the read-me tells of cpfix" grep -q "cpfix" "$work/README.txt"
check "the read-me names the version" grep -q "cpcorrector $version" "$work/README.txt"
check "the licence is MIT's" grep -q "MIT License" "$work/LICENSE.txt"
check "SHA256SUMS names both files and checks" \
    sh -c 'cd "$1" && [ "$(wc -l <SHA256SUMS)" -eq 2 ] && sha256sum --quiet --strict -c SHA256SUMS' sh "$dist"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
