# Set-up and everyday commands. `make run` and `make test` work on a fresh Debian 12 machine.

BUILD_DIR     ?= build
FUZZ_DIR      ?= build-fuzz
SANITIZE_DIR  ?= build-sanitize
DEB_DIR       ?= build-deb
BUILD_TYPE    ?= RelWithDebInfo
JOBS          ?= $(shell nproc)
FUZZ_SECONDS  ?= 300

# Debian packages the build, the tests, the benchmarks and the fuzzers need.
PACKAGES := cmake ninja-build g++ pkg-config \
            libgtest-dev libgmock-dev libbenchmark-dev \
            qt6-base-dev qt6-translations-l10n libx11-dev \
            fonts-dejavu-core fonts-liberation2 \
            xvfb xauth poppler-utils \
            clang libclang-rt-14-dev llvm-14 \
            python3 python3-dbfread python3-lxml python3-reportlab fontconfig faketime \
            libexpat1-dev libzip-dev \
            libsqlite3-dev \
            libpq-dev postgresql openssl \
            libqrencode-dev libzxing-dev libpoppler-qt6-dev libzbar-dev zbar-tools desktop-file-utils appstream dpkg-dev mmdebstrap \
            gtk-update-icon-cache \
            dbus-daemon at-spi2-core python3-pyatspi \
            cups-daemon cups-client cups-ipp-utils cups-filters \
            lintian devscripts man-db bash-completion librsvg2-bin

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

PREFIX        ?= /usr/local

.PHONY: all deps configure build run run-fresh test test-dates bench fuzz fuzz-coverage sanitize clean install deb deb-check

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	else \
	  echo "All Debian packages are present."; \
	fi

configure:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR)/vyr && ./vyr

# The program as on a first start: a copy of the build's program folder with the shipped data
# only (no settings, history, journal, imported directories or counterparties of earlier runs)
# in a temporary folder, with a settings folder of its own.
run-fresh: build
	fresh=$$(mktemp -d) && \
	for entry in $(BUILD_DIR)/vyr/*; do \
	  case "$$(basename "$$entry")" in vyr_l.ini | hist | journal | banks | groups | gallery | organisations) ;; *) cp -R "$$entry" "$$fresh/" ;; esac; \
	done && \
	echo "A first start in $$fresh" && cd "$$fresh" && XDG_CONFIG_HOME="$$fresh/config" ./vyr

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite again under a fake clock on dates that break date code (the 2nd of January,
# the last seconds of a year, 29 February and 1 March, UTC+2 and UTC+12): tools/test_dates.sh.
test-dates: build
	tools/test_dates.sh $(BUILD_DIR) $(JOBS)

bench: build
	cmake --build $(BUILD_DIR) --target run_benchmarks

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVYR_FUZZ=ON -DVYR_WITH_TESTS=OFF -DVYR_WITH_BENCH=OFF -DVYR_WITH_QT=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) tools/run_fuzzers.sh $(FUZZ_DIR)

# Installs the program under PREFIX: bin/vyr, share/vyr/ (templates, vocabularies, help,
# samples), the desktop entry, MIME type, icons and AppStream file.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package $(DEB_DIR)/vyr_<version>-<revision>_<arch>.deb (CPack; dependencies by
# dpkg-shlibdeps): the program alone (no tests, no benchmarks) built in a folder of its own with
# Debian's hardening flags (dpkg-buildflags, hardening=+all: fortified functions, stack
# protector, relro and immediate binding, PIE) at the optimisation they set; the package strips
# the symbols, so they are built without -g. VYR_MAINTAINER="Name <address>" names another maintainer.
DEB_BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get
deb: deps
	cmake -S . -B $(DEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
	  -DCMAKE_INSTALL_PREFIX=/usr -DVYR_WITH_TESTS=OFF -DVYR_WITH_BENCH=OFF \
	  $(if $(VYR_MAINTAINER),-DVYR_MAINTAINER="$(VYR_MAINTAINER)") \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_BUILDFLAGS) CPPFLAGS) $$($(DEB_BUILDFLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_BUILDFLAGS) LDFLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$$($(DEB_BUILDFLAGS) LDFLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$$($(DEB_BUILDFLAGS) LDFLAGS)"
	cmake --build $(DEB_DIR) -j $(JOBS)
	rm -f $(DEB_DIR)/vyr_*.deb
	cd $(DEB_DIR) && cpack -G DEB

# The package through lintian (any error or warning not overridden with a reason in
# debian/vyr.lintian-overrides fails) and hardening-check, then installed into a clean Debian 12
# tree (mmdebstrap) and run there.
deb-check: deb
	tools/lint_package.sh $(DEB_DIR)/vyr_*.deb --hardening
	tools/deb_check.sh $(DEB_DIR)

# Line coverage of each fuzzed reader over its corpus (llvm-cov).
FUZZ_COVERAGE_DIR ?= build-fuzz-coverage
fuzz-coverage: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_COVERAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVYR_FUZZ=ON -DVYR_WITH_TESTS=OFF -DVYR_WITH_BENCH=OFF -DVYR_WITH_QT=OFF \
	  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate"
	cmake --build $(FUZZ_COVERAGE_DIR) -j $(JOBS)
	tools/fuzz_coverage.sh $(FUZZ_COVERAGE_DIR)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (any finding fails
# the test that meets it). Leak reports are off: the GUI libraries keep caches to the end;
# the link-order check is off so that tests run under faketime (an LD_PRELOAD library) too.
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_WITH_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
	  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(SANITIZE_DIR) $(FUZZ_COVERAGE_DIR) $(DEB_DIR)
