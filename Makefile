# The two entry points of the README: `make play` and `make test`.
.PHONY: play test setup build-dev build-release bench clean contact-sheet check-odr test-arm64 web test-web play-web test-asan fuzz fuzz-ci soak

JOBS ?= $(shell nproc)

setup:
	@bash scripts/setup

# CI sets DEV_DEBUG_FLAGS to "-g1 -O1": line tables only, as the sanitizer and arm64 builds have
# (failures still name file and line), which takes a third off the build. It replaces the dev
# preset's CMAKE_CXX_FLAGS_DEBUG, so it keeps that preset's -O1. Unset, the preset's -g stays.
DEV_DEBUG_FLAGS ?=

build-dev: setup
	@cmake --preset dev $(if $(DEV_DEBUG_FLAGS),-DCMAKE_CXX_FLAGS_DEBUG="$(DEV_DEBUG_FLAGS)") >/dev/null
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

# 64-bit Arm: cross-built, tests run under qemu-user.
test-arm64:
	@bash scripts/setup-arm64
	@cmake --preset arm64 >/dev/null
	@cmake --build --preset arm64 -j $(JOBS)
	@ctest --preset arm64 -j $(JOBS)

# The browser: build/web/gridrig.html with its .js, .wasm and .data.
web:
	@bash scripts/setup-web
	@JOBS=$(JOBS) bash scripts/web

# Serves the page on this machine only; open the address in a browser.
play-web: web
	@echo "open http://127.0.0.1:8000/gridrig.html"
	@cd build/web && python3 -m http.server 8000 --bind 127.0.0.1

# The test programs under node, then the page in headless Chromium.
test-web: web
	@ctest --preset web -j $(JOBS)
	@node tests/web/page-test.mjs build/web

# Links the game with link-time optimisation, where the compiler sees every class definition at
# once: two different classes under one name are an error (-Werror=odr) instead of a lucky build.
# The game links every library of ours, so it is the one program that needs the check.
check-odr: setup
	@cmake --preset odr >/dev/null
	@cmake --build --preset odr -j $(JOBS) --target gridrig

# Long: hundreds of level loads, wins and defeats under the sanitizers, with flat memory.
soak: setup
	@JOBS=$(JOBS) bash scripts/soak

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (suppressions in
# tests/sanitizers/). The kill and soak tests repeat less here (30 kills, 30 loads; the asan
# test preset's environment): under the sanitizers they look for memory errors, while the kill
# figures come from `make test` and the memory figures from `make soak`.
test-asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# libFuzzer targets (clang): `make fuzz` runs each for FUZZ_SECONDS, CI for 10 s, JOBS targets at a
# time (each on a core of its own).
FUZZ_SECONDS ?= 60
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

fuzz-ci:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

# docs/levels.png: every level from the side, drawn offscreen by the release build.
contact-sheet: build-release
	@tmp=$$(mktemp -d) && build/release/gridrig --headless --data-dir "$$tmp" --contact-sheet docs/levels.png; \
	status=$$?; rm -rf "$$tmp"; exit $$status

clean:
	rm -rf build
