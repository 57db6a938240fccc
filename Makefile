# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR ?= build/release
TEST_DIR ?= build/dev

# `make fuzz`: every fuzz target under libFuzzer with the address and undefined-behaviour sanitizers, FUZZ_SECONDS
# each (two at a time), corpus and logs under build/fuzz/. Not part of `make test`.
FUZZ_SECONDS ?= 120

.PHONY: play test build deps bench fuzz clean web

deps:
	@scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

play: build
	./$(BUILD_DIR)/app/reefdive $(ARGS)

test: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	scripts/run-tests $(TEST_DIR)
	JOBS=$(JOBS) scripts/run-web-tests build/web

# The game for the browser: build/web/site/ holds the page to serve (scripts/install-deps --web brings the tools).
web:
	@scripts/install-deps --web
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS) --target reefdive web_page

bench: build
	scripts/run-benchmarks $(BUILD_DIR)

fuzz:
	@scripts/install-deps --fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
