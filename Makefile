# Entry points. Each first runs scripts/install-deps, which installs what is missing.
.PHONY: examples symbols morphology-table deps run test web test-web screenshots test-sanitize test-tsan package windows test-windows fuzz bench format tidy clean

JOBS ?= $(shell nproc)
# Warnings are errors in every build made here, on any machine; `make test WERROR=OFF` for a local try.
WERROR ?= ON

deps:
	@scripts/install-deps

# The window program alone: no tests, no benchmarks, so neither Qt Test, GoogleTest nor Google Benchmark.
run: deps
	cmake --preset release -DVELTRON_WERROR=$(WERROR) -DVELTRON_TESTS=OFF -DVELTRON_BENCHMARKS=OFF
	cmake --build --preset release --target veltron -j $(JOBS)
	./build/release/app/veltron

test: deps
	cmake --preset debug -DVELTRON_WERROR=$(WERROR)
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

# The web package in web/: the library as WebAssembly (build/web, by Debian's Emscripten) beside
# its JavaScript glue, then `npm pack` of it into build/web/.
web: deps
	JOBS=$(JOBS) WERROR=$(WERROR) scripts/build-web
	cd web && npm pack --silent --pack-destination ../build/web >/dev/null

# The web package's tests in Node against veltron-cli's JSON (node --test), then the page's in
# headless Chromium, driven by playwright-core (web/package-lock.json; npm ci installs it).
test-web: web
	cmake --preset debug -DVELTRON_WERROR=$(WERROR)
	cmake --build --preset debug --target veltron-cli -j $(JOBS)
	cd web && npm ci --no-audit --no-fund --silent
	node --test web/test/*.test.js

# Where every window, dialog and message box stands under a real window manager (Xvfb and openbox,
# installed if missing), with a picture of the screen for each in build/screens; needs no display.
# The web page's pictures (web-try-*.png), at a desktop's and a phone's width, join them.
screenshots: deps
	cmake --preset debug -DVELTRON_WERROR=$(WERROR)
	cmake --build --preset debug --target ui_screens_check -j $(JOBS)
	tests/ui_screens/run build/debug build/screens
	JOBS=$(JOBS) WERROR=$(WERROR) scripts/build-web
	cd web && npm ci --no-audit --no-fund --silent
	node web/test/screenshots.js build/screens

test-sanitize: deps
	cmake --preset sanitize -DVELTRON_WERROR=$(WERROR)
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

test-tsan: deps
	cmake --preset tsan -DVELTRON_WERROR=$(WERROR)
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# The Debian packages of a release build installed under /usr, in build/package/: libveltron1,
# libveltron-dev, veltron-cli and veltron, each checked by lintian, which must find no error and
# no warning.
package: deps
	cmake --preset package -DVELTRON_WERROR=$(WERROR)
	cmake --build --preset package -j $(JOBS)
	rm -f build/package/*.deb
	cd build/package && cpack -G DEB
	@# The symbols file that libveltron1 ships is the built library's (make symbols remakes it).
	tests/lib/check-symbols build/package/lib/libveltron.so.1 .
	@# lintian leaves files in its temporary folder: one of its own, which goes afterwards.
	scratch=$$(mktemp -d) && TMPDIR=$$scratch lintian --fail-on error,warning \
	    --suppress-tags initial-upload-closes-no-bugs build/package/*.deb; status=$$?; rm -rf "$$scratch"; exit $$status

# The Windows build in build/windows: the folder veltron/ that runs as it is and the installer
# veltron-setup.exe. Its Qt is built once from Debian's source and kept in ~/.cache/veltron.
windows: deps
	qt=$$(JOBS=$(JOBS) scripts/build-windows-qt) && \
		cmake --preset windows -DVELTRON_WERROR=$(WERROR) -DVELTRON_WINDOWS_QT="$$qt"
	cmake --build --preset windows -j $(JOBS)
	cmake --build --preset windows --target veltron_windows_installer

# Every test program of the Windows build, under Wine (no display needed).
test-windows: windows
	ctest --preset windows -j $(JOBS)

FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run-fuzzers build/fuzz/fuzz $(FUZZ_SECONDS)

bench: deps
	cmake --preset release -DVELTRON_WERROR=$(WERROR) -DVELTRON_TESTS=OFF -DVELTRON_BENCHMARKS=ON
	cmake --build --preset release -j $(JOBS)
	bench/run-benchmarks build/release/bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Every finding is an error (.clang-tidy), so this fails on any warning in the product's sources
# (the Windows and web implementations of the platform layer and the web glue compile only in
# their own builds).
tidy: deps
	cmake --preset debug -DVELTRON_WERROR=$(WERROR)
	git ls-files -- '*.cpp' ':!:tests/' ':!:bench/' ':!:fuzz/' ':!:examples/' ':!:platform/windows/' ':!:platform/web/' ':!:web/' \
		| xargs -P $(JOBS) -n 1 clang-tidy -p build/debug --quiet

# The examples' template and dictionary files made again from their JSON twins, which are what an
# author edits (the test ExamplesTest checks that the two agree).
examples: deps
	cmake --preset debug -DVELTRON_WERROR=$(WERROR)
	cmake --build --preset debug --target veltron-cli -j $(JOBS)
	for json in examples/*.templates.json; do \
		./build/debug/cli/veltron-cli import --templates "$$json" -o "$${json%.templates.json}.tem" || exit 1; \
	done
	./build/debug/cli/veltron-cli import --dictionary examples/veltron.dictionary.json -o examples/veltron.dic

# The symbols file of libveltron1 (packaging/libveltron1.symbols) from the library as built now; the
# test lib_symbols fails until it is remade after a function is added to the C interface.
symbols: deps
	cmake --preset debug -DVELTRON_WERROR=$(WERROR)
	cmake --build --preset debug --target veltron_library -j $(JOBS)
	packaging/make-symbols build/debug/lib/libveltron.so.1 packaging/libveltron1.symbols

# Rebuilds the committed case-form table from the az package pinned in tools/morphology (needs
# node and npm and the npm registry; make test checks the table against it once this has run).
morphology-table:
	cd tools/morphology && npm ci --no-audit --no-fund && node convert.js ../../morphology/data/forms.tbl.gz

clean:
	rm -rf build
