# Two commands do everything on a fresh Debian machine:
#   make run    build the program and start it under Wine
#   make test   build everything and run every test, headless
# Each installs what it needs from Debian's packages first.

JOBS        ?= $(shell nproc)
SINGLES     := $(CURDIR)/build/native/iconv-singles.txt

FUZZ_SECONDS ?= 60
FUZZERS      := correct_text text_block codepage auto_repair

.PHONY: all deps enable-32bit build native win32 win64 dist linux install deb test test64 run bench eval model fuzz clean

all: build

deps:
	@tools/install-deps.sh

# Wine's 32-bit loader is a 32-bit Linux program. Where the kernel runs none
# (some virtual machines' kernels), qemu's user-mode emulator runs it, about
# ten times slower; this sets that up (as root) where it is needed.
enable-32bit: deps
	@tools/enable-32bit.sh

native: deps
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

win32 win64: deps native
	@cmake --preset $@ -DICONV_SINGLES=$(SINGLES) >/dev/null
	@cmake --build --preset $@ -j $(JOBS)

build: native win32 win64

# The release files in dist/, from the 32-bit program: the zip, the
# installer and SHA256SUMS (cmake/dist.cmake).
dist: deps
	@cmake --preset win32 -DICONV_SINGLES=$(SINGLES) >/dev/null
	@cmake --build --preset win32 -j $(JOBS) --target dist

# cpfix for Linux, optimised: `make install` (PREFIX, DESTDIR) installs it
# and its manual page, `make deb` makes build/linux/cpfix_<version>_<arch>.deb.
# They need only a compiler and CMake (and dpkg-dev, for the package).
PREFIX ?= /usr/local

linux:
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux -j $(JOBS) --target cpfix cpfix_manual

install: linux
	DESTDIR="$(DESTDIR)" cmake --install build/linux --prefix "$(PREFIX)"

deb: linux
	@command -v dpkg-shlibdeps >/dev/null && command -v file >/dev/null || \
	    (apt-get update -qq && apt-get install -y -qq --no-install-recommends dpkg-dev file >/dev/null)
	@cd build/linux && cpack -G DEB >/dev/null && ls -1 "$$PWD"/cpfix_*.deb

# The engine natively, then every test under Wine on the 32-bit program,
# which is the one we ship, and on the release files made from it.
test: build dist deb enable-32bit
	ctest --preset native
	HEADLESS=1 tools/headless.sh ctest --preset win32

# The same suite on the 64-bit build: quicker to iterate with where 32-bit
# programs are emulated.
test64: build deb
	ctest --preset native
	HEADLESS=1 tools/headless.sh ctest --preset win64

# Only the program it starts: the tests and the other builds are make test's.
run: enable-32bit
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j $(JOBS) --target cpcorrector
	tools/run.sh build/win32/cpcorrector.exe

# The engine natively and optimised, beside memcpy and the obvious way;
# cpfix beside reading its input into memory (files made once in
# build/bench/cli-bench; CLI_BENCH_SIZES=1 for 1 MiB alone); then
# the clipboard round trip under Wine, in the 64-bit build (the 32-bit one
# may be running in an emulator here, which would time the emulator). Large
# blocks get transparent huge pages, so that the virtual machine's costly
# page faults weigh on every contender alike and less on all (see
# docs/performance.md).
bench: deps win64
	@EXTRA_PACKAGES=libbenchmark-dev tools/install-deps.sh
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	GLIBC_TUNABLES=glibc.malloc.hugetlb=1 build/bench/bench/engine_bench
	cd build/bench && bench/cli_bench
	HEADLESS=1 tools/headless.sh tools/wine.sh build/win64/bench/clip_bench.exe

# The automatic repair on real text that its model never saw: translated
# program messages of 49 languages, from Debian's packages (fetched once into
# build/corpus). EVAL_MOST texts a language; see docs/automatic-repair.md.
CORPUS    := $(CURDIR)/build/corpus
EVAL_MOST ?= 3000

$(CORPUS)/ru.measure.txt:
	python3 eval/corpus.py $(CORPUS)

eval: deps $(CORPUS)/ru.measure.txt
	@EXTRA_PACKAGES=libbenchmark-dev tools/install-deps.sh
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS) --target evaluate
	build/bench/eval/evaluate $(CORPUS) measure --most $(EVAL_MOST) --traps eval/traps.txt

# Learns the plausibility model anew from the tuning side of the corpus,
# then the letters' contexts with it.
model: deps $(CORPUS)/ru.measure.txt
	@EXTRA_PACKAGES=libbenchmark-dev tools/install-deps.sh
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS) --target train
	build/bench/eval/train $(CORPUS) src/engine/plausibility.model
	@cmake --build --preset bench -j $(JOBS) --target train_contexts
	build/bench/eval/train_contexts $(CORPUS) src/engine/letter_contexts.table

# Each libFuzzer target for FUZZ_SECONDS, from the seeds in fuzz/corpus and
# what earlier runs found (kept in build/fuzz).
fuzz:
	@EXTRA_PACKAGES="clang libclang-rt-14-dev" tools/install-deps.sh
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@for target in $(FUZZERS); do \
	    mkdir -p build/fuzz/found-$$target; \
	    echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
	    build/fuzz/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=build/fuzz/ build/fuzz/found-$$target fuzz/corpus/$$target \
	        >build/fuzz/$$target.log 2>&1; status=$$?; \
	    grep -E '^(stat::|Done|SUMMARY|==[0-9]+==ERROR)' build/fuzz/$$target.log; \
	    [ $$status -eq 0 ] || { echo "$$target failed: see build/fuzz/$$target.log"; exit 1; }; \
	done

clean:
	rm -rf build dist
