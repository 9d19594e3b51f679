# The two everyday commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

RUN_DIR   := build/release
RUN_OPTIONS :=
# `make run DEV=1` builds and starts the developer build, in a folder of its own: developer mode
# is on from the start, and ARGS="-w levels/op01.dat" opens that level in the editor.
ifeq ($(DEV),1)
RUN_DIR   := build/dev
RUN_OPTIONS := -DKESTRUNE_DEVELOPER=ON
endif
TEST_DIR  := build/test
# The test build keeps line tables only: a sanitizer's report and a failed assertion's stack still
# name file and line, and the build is markedly shorter than with full debug information. For a
# debugger session with local variables: `make test TEST_DEBUG_INFO=-g` in a fresh build folder.
TEST_DEBUG_INFO ?= -g1
BENCH_DIR := build/bench
# The optimisation the game ships with; the benchmarks are built at it too, so they time what runs.
SHIP_BUILD_TYPE := RelWithDebInfo

.PHONY: run test bench fuzz setup build clean

# Tests and benchmarks get a home folder of their own, so nothing they run (the user folders made
# at start-up, caches) lands in the real user's Documents.
private_home = HOME=$(1) XDG_CONFIG_HOME=$(1)/.config XDG_DOCUMENTS_DIR=$(1)/Documents

setup:
	@scripts/setup

build: setup
	@test -f $(RUN_DIR)/CMakeCache.txt || cmake -S . -B $(RUN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=$(SHIP_BUILD_TYPE) $(RUN_OPTIONS)
	cmake --build $(RUN_DIR) -j $(JOBS) --target kestrune

run: build
	cd $(RUN_DIR)/data && ../kestrune $(ARGS)

test: setup
	@test -f $(TEST_DIR)/CMakeCache.txt || cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
		-DKESTRUNE_TESTS=ON -DKESTRUNE_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="$(TEST_DEBUG_INFO)"
	cmake --build $(TEST_DIR) -j $(JOBS)
	@mkdir -p $(TEST_DIR)/home
	cd $(TEST_DIR) && $(call private_home,$(CURDIR)/$(TEST_DIR)/home) SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		xvfb-run -a -s "-screen 0 1920x1080x24" \
		ctest --output-on-failure --timeout 600 -j $(JOBS)

# `make bench` runs every benchmark and ends with the table of their aims (scripts/bench-aims); an
# aim not met shows there, while a benchmark that crashes or fails to run fails the command.
bench: setup
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=$(SHIP_BUILD_TYPE) -DKESTRUNE_BENCH=ON >/dev/null
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@mkdir -p $(BENCH_DIR)/home
	@rm -rf $(BENCH_DIR)/bench/aims
	@failed=""; for b in $(BENCH_DIR)/bench/bench_*; do echo "== $$b"; \
		$(call private_home,$(CURDIR)/$(BENCH_DIR)/home) SDL_AUDIODRIVER=dummy \
		xvfb-run -a -s "-screen 0 1920x1080x24" $$b || failed="$$failed $${b##*/}"; done; \
		scripts/bench-aims $(BENCH_DIR)/bench; \
		if [ -n "$$failed" ]; then echo "Benchmarks that failed:$$failed"; exit 1; fi

fuzz: setup
	@test -f build/fuzz/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B build/fuzz $(GENERATOR) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_FUZZ=ON \
		-DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
