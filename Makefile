# Thin front: installs what is missing, then drives CMake and CTest.
BUILD     ?= build
SAN_BUILD ?= build-san
INSTALL_BUILD ?= build-install
DESTDIR   ?=
JOBS      ?= $(shell nproc)
CMAKE_GEN := -G Ninja

.PHONY: deps configure build demo check sanitize clean install-build install

deps:
	@./deps/install.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_ROOT=$(CURDIR)/$(BUILD)/stage \
	  -DKIT_INSTALL_BUILD=$(CURDIR)/$(INSTALL_BUILD)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	cmake --build $(BUILD) --target demo

check: build install-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B $(SAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON -DKIT_ROOT=$(CURDIR)/$(SAN_BUILD)/stage
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -LE nosan

# The build a system installs: its fixed paths are the system's own (an
# empty KIT_ROOT), and it makes neither tests nor benchmarks. The tests
# install it into scratch roots.
install-build: deps
	cmake -S . -B $(INSTALL_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_ROOT= \
	  -DKIT_TESTS=OFF -DKIT_BENCHMARKS=OFF
	cmake --build $(INSTALL_BUILD) -j $(JOBS)

install: install-build
	DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD) --prefix /

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(INSTALL_BUILD)
