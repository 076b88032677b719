# The two commands: `make demo` runs the client against its embedded local
# servers; `make test` builds and runs every test, plain and under sanitizers
# (each fuzz target's seeds and fixed mutations among them).
.PHONY: demo test deps build fuzz clean

JOBS ?= $(shell nproc)

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

demo: build
	@./scripts/run-demo.sh

test: build
	@ctest --preset default
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan --no-tests=ignore

# libFuzzer targets with clang; SECONDS_PER_TARGET=60 by default, FUZZ_SEED
# for a repeatable run.
fuzz: deps
	@./scripts/fuzz.sh

clean:
	rm -rf build
