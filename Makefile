# SPDX-License-Identifier: GPL-3.0-or-later
# The README's commands. BUILD names the build folder.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# CI builds treat warnings as errors.
ifeq ($(CI),true)
CMAKE_FLAGS += -DPITWRIGHT_WERROR=ON
endif

.PHONY: all deps configure build test demo run bench fuzz install package clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)

run: build
	$(BUILD)/pitwright

bench: build
	@scripts/bench $(BUILD)

fuzz: deps
	@scripts/fuzz $(BUILD)

install: build
	cmake --install $(BUILD)

package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD)
