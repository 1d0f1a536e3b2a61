# The README's two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD := build

.PHONY: deps configure build test run bench fuzz format clean cluster cluster-down cluster-faults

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

# The multi-node layout (scripts/cluster.sh): PostgreSQL, NODES servers and HAProxy in front.
NODES ?= 2
cluster: build
	bash scripts/cluster.sh up $(NODES)

cluster-down:
	bash scripts/cluster.sh down

# Faults of that layout with figures: a node killed and PostgreSQL restarted under load.
cluster-faults: deps
	@if [ ! -f build-release/build.ninja ]; then cmake --preset release; fi
	cmake --build build-release -j $(JOBS) --target ovisel-server server_bench_seed
	bash tests/cluster/faults.sh build-release

fuzz: deps
	bash scripts/fuzz.sh

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-release build-asan
