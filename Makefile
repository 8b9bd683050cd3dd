# SPDX-License-Identifier: GPL-3.0-or-later
# The README's commands. BUILD names the build folder.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# CI builds treat warnings as errors.
ifeq ($(CI),true)
CMAKE_FLAGS += -DPITWRIGHT_WERROR=ON
endif

.PHONY: all deps deps-packaging configure build test demo run bench fuzz format format-check install package reproducible clean

all: build

deps:
	@scripts/install-deps

deps-packaging:
	@scripts/install-deps --packaging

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

# Formats the C++ with .clang-format; format-check only reports (CI runs it).
format: deps
	@scripts/format

format-check: deps
	@scripts/format --check

install: build
	cmake --install $(BUILD)

# The Debian source package and both binary packages, built from the
# committed tree as dpkg-buildpackage builds them, then lintian and
# hardening-check: $(BUILD)/packages/.
package: deps-packaging
	DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" scripts/build-package $(BUILD)/packages

# Two package builds in different folders, compared byte for byte.
reproducible: deps-packaging
	DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" scripts/reproducible $(BUILD)/reproducible

clean:
	rm -rf $(BUILD)
