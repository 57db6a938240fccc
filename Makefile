# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR ?= build/release
TEST_DIR ?= build/dev

.PHONY: play test build deps bench clean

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

bench: build
	scripts/run-benchmarks $(BUILD_DIR)

clean:
	rm -rf build
