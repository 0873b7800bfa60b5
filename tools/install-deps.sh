#!/bin/sh
# Installs what the build and the tests need from Debian's packages, only
# where something is missing, so a warm machine pays nothing.
set -e
need=""
have() { command -v "$1" >/dev/null 2>&1; }
pkg_ok() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

have i686-w64-mingw32-g++-posix || need="$need mingw-w64 g++-mingw-w64-i686 g++-mingw-w64-x86-64"
have cmake   || need="$need cmake"
have g++     || need="$need g++"
have Xvfb    || need="$need xvfb"
have xdotool || need="$need xdotool"
have xclip   || need="$need xclip"
have makensis || need="$need nsis"
have wine    || need="$need wine wine64"
pkg_ok wine32:i386 || need="$need wine32:i386"
pkg_ok googletest  || need="$need googletest"
pkg_ok libgtest-dev || need="$need libgtest-dev"
pkg_ok imagemagick || need="$need imagemagick"
pkg_ok fonts-wine  || need="$need fonts-wine"
have xwd     || need="$need x11-apps"
# cpfix's Debian package (dpkg-shlibdeps, file) and its manual page's check.
have dpkg-shlibdeps || need="$need dpkg-dev"
have file    || need="$need file"
have preconv || need="$need groff-base"
for p in $EXTRA_PACKAGES; do pkg_ok "$p" || need="$need $p"; done

[ -z "$need" ] && exit 0
echo "installing:$need"
export DEBIAN_FRONTEND=noninteractive
case "$need" in *:i386*)
  dpkg --print-foreign-architectures | grep -q i386 || dpkg --add-architecture i386 ;;
esac
apt-get update -qq
apt-get install -y -qq --no-install-recommends $need >/dev/null
