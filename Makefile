# The two commands of the README: `make play` and `make test`.
.PHONY: play test deps build-release build-asan bench clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

play: deps build-release
	./build/release/game/app/ginrummy

test: deps build-asan
	ctest --preset asan -j $(JOBS)

deps:
	@./scripts/install-deps

build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

bench: deps build-release
	for b in build/release/benchmarks/*/ginrummy-bench-*; do "$$b"; done

clean:
	rm -rf build
