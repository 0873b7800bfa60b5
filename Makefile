# Two commands do everything on a fresh Debian machine:
#   make run    build the program and start it under Wine
#   make test   build everything and run every test, headless
# Each installs what it needs from Debian's packages first.

JOBS        ?= $(shell nproc)
SINGLES     := $(CURDIR)/build/native/iconv-singles.txt
# Wine runs the 32-bit program where this machine can run 32-bit Linux
# programs (Wine's 32-bit loader is one); elsewhere the 64-bit build stands in.
WINE_ARCH    = $(shell tools/can-run-32bit.sh && echo win32 || echo win64)

.PHONY: all deps build native win32 win64 test run clean

all: build

deps:
	@tools/install-deps.sh

native: deps
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

win32 win64: deps native
	@cmake --preset $@ -DICONV_SINGLES=$(SINGLES) >/dev/null
	@cmake --build --preset $@ -j $(JOBS)

build: native win32 win64

test: build
	ctest --preset native
	HEADLESS=1 tools/headless.sh ctest --preset $(WINE_ARCH)

run: build
	tools/run.sh build/$(WINE_ARCH)/cpcorrector.exe

clean:
	rm -rf build
