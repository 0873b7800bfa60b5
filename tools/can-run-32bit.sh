#!/bin/sh
# Succeeds when this machine can run 32-bit Linux programs, which Wine's
# 32-bit loader is; some virtual machines' kernels cannot.
[ -x /lib/ld-linux.so.2 ] && /lib/ld-linux.so.2 --version >/dev/null 2>&1
