# The two commands of the README: `make play` and `make test`.
.PHONY: play test deps build-release build-asan build-fuzz build-tsan bench fuzz tsan clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# How long `make fuzz` runs each fuzz target; `make test` runs each 15 s.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS = websocket_frames relay_and_chat backend_requests text_rules card_strings localization_table \
  wheel_file key_value_store config_file

# `make play NODES=3` plays against the services run as three nodes sharing a
# private Redis (scripts/play-nodes); by default the game starts its own one.
play: deps build-release
ifeq ($(NODES),)
	./build/release/game/app/ginrummy
else
	./scripts/play-nodes $(NODES)
endif

test: deps build-asan build-fuzz
	ctest --preset asan -j $(JOBS)
	./scripts/run-fuzzers 15 $(FUZZ_TARGETS)

deps:
	@./scripts/install-deps

build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

build-fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(addprefix ginrummy-fuzz-,$(FUZZ_TARGETS))

fuzz: deps build-fuzz
	./scripts/run-fuzzers $(FUZZ_SECONDS) $(FUZZ_TARGETS)

build-tsan:
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)

tsan: deps build-tsan
	ctest --preset tsan -j $(JOBS)

bench: deps build-release
	for b in build/release/benchmarks/*/ginrummy-bench-*; do "$$b"; done

clean:
	rm -rf build
