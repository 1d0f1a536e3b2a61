# The README's two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD := build

.PHONY: deps configure build test run bench fuzz format clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake --preset dev; fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	bash scripts/test.sh $(BUILD) $(JOBS)

# Flags for the program: make run ARGS="--size 1280x720"
run: build
	bash scripts/run.sh $(BUILD) $(ARGS)

bench: deps
	@if [ ! -f build-release/build.ninja ]; then cmake --preset release; fi
	cmake --build build-release -j $(JOBS)
	bash scripts/bench.sh build-release

fuzz: deps
	bash scripts/fuzz.sh

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-release build-asan
