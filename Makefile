# The two entry points of the README: `make play` and `make test`.
.PHONY: play test setup build-dev build-release bench clean check-odr test-asan fuzz fuzz-ci

JOBS ?= $(shell nproc)

setup:
	@bash scripts/setup

build-dev: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

build-release: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target gridrig

test: build-dev
	@ctest --preset dev -j $(JOBS)

play: build-release
	@bash scripts/play

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@bash scripts/bench

# Links the game with link-time optimisation, where the compiler sees every class definition at
# once: two different classes under one name are an error (-Werror=odr) instead of a lucky build.
check-odr: setup
	@cmake --preset odr >/dev/null
	@cmake --build --preset odr -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (suppressions in
# tests/sanitizers/).
test-asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# libFuzzer targets (clang): `make fuzz` runs each for FUZZ_SECONDS, CI for 10 s.
FUZZ_SECONDS ?= 60
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@bash scripts/fuzz $(FUZZ_SECONDS)

fuzz-ci:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

clean:
	rm -rf build
