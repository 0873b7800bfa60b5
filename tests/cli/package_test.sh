#!/bin/sh
# cpfix as Linux users get it: `make install` with DESTDIR and PREFIX, the
# manual page, and the Debian package that `make deb` made, installed and
# removed with dpkg in a root of its own (dependencies left out: they are
# the machine's).
# Usage: package_test.sh SOURCE_DIR VERSION
root=$1 version=$2
deb="$root/build/linux/cpfix_${version}_$(dpkg --print-architecture).deb"
failed=0 passed=0
check() {  # description, then the command that must succeed
    what=$1; shift
    if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make -s -C "$root" install DESTDIR="$work/stage" PREFIX=/opt/cpfix >"$work/install.log" 2>&1
check "make install succeeds" test $? -eq 0
check "make install puts the program under DESTDIR and PREFIX" test -x "$work/stage/opt/cpfix/bin/cpfix"
check "and its manual page" test -f "$work/stage/opt/cpfix/share/man/man1/cpfix.1.gz"
check "the installed program runs" sh -c '"$1" --version | grep -qx "cpfix $2"' sh "$work/stage/opt/cpfix/bin/cpfix" "$version"
check "the manual page reads without a warning" \
    sh -c 'zcat "$1" | preconv | groff -man -Tutf8 -ww -z 2>&1 | grep . && exit 1 || exit 0' sh \
    "$work/stage/opt/cpfix/share/man/man1/cpfix.1.gz"
check "the manual page names the exit statuses" sh -c 'zcat "$1" | grep -q "EXIT STATUS"' sh \
    "$work/stage/opt/cpfix/share/man/man1/cpfix.1.gz"

if [ ! -f "$deb" ]; then
    echo "FAILED: no package at $deb: run make deb"
    exit 1
fi
dpkgroot="$work/root"
mkdir -p "$dpkgroot/var/lib/dpkg/info" "$dpkgroot/var/lib/dpkg/updates"
touch "$dpkgroot/var/lib/dpkg/status"
dpkg --root="$dpkgroot" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1
check "the package installs" test $? -eq 0
check "it holds exactly the program and its manual page" \
    test "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | tr '\n' ' ')" = \
         "./usr/bin/cpfix ./usr/share/man/man1/cpfix.1.gz "
check "its program repairs" \
    sh -c 'printf "cafÃ© au lait, trÃ¨s bien\n" | "$1" | grep -qx "café au lait, très bien"' sh "$dpkgroot/usr/bin/cpfix"
check "it names its version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
dpkg --root="$dpkgroot" -r cpfix >>"$work/dpkg.log" 2>&1
check "the package removes" test $? -eq 0
check "and leaves nothing behind" test -z "$(find "$dpkgroot/usr" 2>/dev/null)"
[ "$failed" -eq 0 ] || cat "$work/install.log" "$work/dpkg.log"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
