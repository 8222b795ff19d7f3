# The two entry points of the README: `make play` and `make test`.
.PHONY: play test setup build-dev build-release bench soak clean contact-sheet check-odr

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

# Long: hundreds of level loads, wins and defeats under the sanitizers, with flat memory.
soak: setup
	@JOBS=$(JOBS) bash scripts/soak

# docs/levels.png: every level from the side, drawn offscreen by the release build.
contact-sheet: build-release
	@tmp=$$(mktemp -d) && build/release/gridrig --headless --data-dir "$$tmp" --contact-sheet docs/levels.png; \
	status=$$?; rm -rf "$$tmp"; exit $$status

clean:
	rm -rf build
