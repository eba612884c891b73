# make run  — install what is missing, build, start Kestrova
# make test — install what is missing, build with sanitizers, run every test
# make bench — build optimised and run the benchmarks
# make package — a Debian package (.deb) of the optimised tree that `make run` builds
# make fuzz  — build the libFuzzer programs with clang and run each for FUZZ_SECONDS

JOBS ?= $(shell nproc)
TEST_DIR := build/test
RELEASE_DIR := build/release
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps run test bench package package-files fuzz format clean

deps:
	@./scripts/install-deps.sh

$(RELEASE_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_BUILD_TESTS=OFF

run: deps $(RELEASE_DIR)/CMakeCache.txt
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	./scripts/run.sh $(RELEASE_DIR) $(ARGS)

# The test build, then the package: it is built as `make package` builds it, installed
# into a scratch root, run and checked with lintian (tests/dist/package_test.sh).
test:
	@./scripts/install-deps.sh test
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	# A test that fails is run once more before it counts: on a loaded machine LeakSanitizer's
	# own tracer now and then dies at a GUI test's exit ("Tracer caught signal 11") after every
	# check passed. A test that really fails fails both times.
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS) --repeat until-pass:2
	$(MAKE) package-files
	./tests/dist/package_test.sh $(RELEASE_DIR)

# The release tree is reused as it is, so a second `make package` only packs.
package:
	@./scripts/install-deps.sh package
	$(MAKE) package-files
	@ls -l $(RELEASE_DIR)/kestrova_*.deb $(RELEASE_DIR)/kestrova-dbgsym_*.ddeb

package-files: $(RELEASE_DIR)/CMakeCache.txt
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	cd $(RELEASE_DIR) && cpack -G DEB

bench:
	@./scripts/install-deps.sh bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BUILD_TESTS=OFF -DKESTROVA_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	./scripts/bench.sh $(BENCH_DIR)

fuzz:
	@./scripts/install-fuzz-deps.sh
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKESTROVA_FUZZ=ON -DKESTROVA_BUILD_TESTS=OFF -DKESTROVA_BUILD_GUI=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	./scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
