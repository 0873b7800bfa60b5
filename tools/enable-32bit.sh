#!/bin/sh
# Lets this machine run 32-bit Linux programs, Wine's 32-bit loader among
# them, where its kernel cannot (some virtual machines' kernels have no
# 32-bit support): qemu's user-mode emulator is registered with binfmt_misc
# for i386 ELF files. Needs root; does nothing where they run already.
#
# qemu comes from bookworm-backports (10.x): the 7.2 of bookworm itself
# spends about 55 s of every Wine start reserving the address space page by
# page; 10.x starts Wine in half a second.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
misc=/proc/sys/fs/binfmt_misc
emulator=/usr/bin/qemu-i386

registered() { [ -e "$misc/qemu-i386" ] && grep -q "^interpreter $emulator\$" "$misc/qemu-i386"; }

if "$root/tools/can-run-32bit.sh" && { ! [ -e "$misc/qemu-i386" ] || registered; }; then
    exit 0  # natively, or through our emulator already
fi
if [ "$(id -u)" != 0 ]; then
    echo "this machine runs no 32-bit programs; as root, tools/enable-32bit.sh sets up their emulation" >&2
    exit 1
fi

if ! "$emulator" --version 2>/dev/null | grep -Eq 'version ([89]|[1-9][0-9])\.'; then
    echo "installing qemu-user from bookworm-backports"
    list=/etc/apt/sources.list.d/bookworm-backports.list
    grep -rqs "bookworm-backports" /etc/apt/sources.list /etc/apt/sources.list.d/ ||
        echo "deb http://deb.debian.org/debian bookworm-backports main" >"$list"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user >/dev/null
fi

[ -e "$misc/register" ] || mount -t binfmt_misc binfmt_misc "$misc"
[ -e "$misc/qemu-i386" ] && echo -1 >"$misc/qemu-i386"  # another emulator's entry
# ELF, 32-bit, little-endian, executable or shared object, machine i386.
# F: the emulator is opened now, so it serves every later namespace.
magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
printf '%s\n' ":qemu-i386:M::$magic:$mask:$emulator:F" >"$misc/register"
"$root/tools/can-run-32bit.sh" || { echo "32-bit programs still do not run here" >&2; exit 1; }
echo "32-bit programs now run here through $emulator"
