# The two entry points of the README: `make play` and `make test`.
.PHONY: play test setup build-dev build-release bench clean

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

clean:
	rm -rf build
