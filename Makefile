# Quick start:
#   make demo   build everything and show ccview on the bundled samples
#   make test   build everything and run the whole test suite
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CCVIEW = $(BUILD)/tools/ccview/ccview

.PHONY: all bootstrap configure build demo test clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@scripts/demo $(CCVIEW)

test: build
	@scripts/run-tests $(BUILD) $(JOBS)

clean:
	rm -rf $(BUILD)
