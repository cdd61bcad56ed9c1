# The two commands of the README, plus a few conveniences. Everything else is CMake and CTest.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Extra CMake settings, e.g. CMAKE_ARGS=-DBRISKO_WERROR=ON as CI uses, or -DBRISKO_WEBRTC=release to build
# the release libwebrtc once (scripts/build-webrtc) and link it instead of the packaged one.
CMAKE_ARGS ?=

.PHONY: deps configure build run test test-service test-app test-sanitize format bench bench-transfer bench-webrtc bench-startup \
	bench-footprint bench-ui-latency screenshots package clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-dev $(BUILD_DIR)

test: build
	@$(MAKE) --no-print-directory test-service test-app

test-service:
	@cd server && npm test

test-app:
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The core and CLI tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of their own; any report fails the test that caused it. It links the packaged libwebrtc, whose
# debug checks stop a wrong use of it from our code (a call on the wrong thread, say) where it happens.
SANITIZE_DIR ?= $(BUILD_DIR)-sanitize
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISKO_SANITIZE=ON -DBRISKO_WEBRTC=system $(CMAKE_ARGS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) --target brisko_core_tests
	@cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS) -L core

# Formats the C++ sources with the project's .clang-format (Debian: apt install clang-format).
format:
	@command -v clang-format >/dev/null || { echo "make format: clang-format is not installed (apt install clang-format)" >&2; exit 1; }
	@git ls-files -z -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' | xargs -0 clang-format -i

# Every benchmark in turn; each also runs alone (make bench-startup, ...). Figures in bench/RESULTS.md.
bench: build
	@bench/transfer $(BUILD_DIR)
	@bench/startup $(BUILD_DIR)
	@bench/footprint $(BUILD_DIR)
	@bench/ui-latency $(BUILD_DIR)

bench-transfer: build
	@bench/transfer $(BUILD_DIR)

# The transfer benchmark over both libwebrtc builds in one sitting, runs alternating: this build's and
# $(RELEASE_WEBRTC_DIR)'s, which links the release build of the library.
RELEASE_WEBRTC_DIR ?= $(BUILD_DIR)-release
bench-webrtc: build
	@cmake -S . -B $(RELEASE_WEBRTC_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) -DBRISKO_WEBRTC=release >/dev/null
	@cmake --build $(RELEASE_WEBRTC_DIR) -j $(JOBS) --target brisko-cli
	@bench/transfer $(BUILD_DIR) --compare $(RELEASE_WEBRTC_DIR)

bench-startup: build
	@bench/startup $(BUILD_DIR)

bench-footprint: build
	@bench/footprint $(BUILD_DIR)

bench-ui-latency: build
	@bench/ui-latency $(BUILD_DIR)

screenshots: build
	@scripts/screenshots $(BUILD_DIR)

# $(BUILD_DIR)/brisko_<version>_<arch>.deb
package: build
	@cmake --build $(BUILD_DIR) --target package

clean:
	@rm -rf $(BUILD_DIR)
