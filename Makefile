# The everyday commands: `make run` converts the bundled examples, `make test` builds and tests,
# `make gui` starts the desktop program, `make windows` builds plovik.exe and plovik-gui.exe and
# packs them in dist/.
# Both first make sure the Debian packages of the build are installed.

PACKAGES := cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev \
            qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-ipafont-gothic
# What the Windows build takes beyond those: the MinGW-w64 cross compiler, the icon tools, the CHM
# compiler and NSIS for the help file and the installer, and Wine with a virtual X display for the
# tests and the pictures of the Win32 windows.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine wine64 fonts-wine librsvg2-bin icoutils fp-utils \
                    nsis xvfb xauth imagemagick
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps run test gui release dev asan-ubsan bench fuzz windows windows-test format clean

all: dev

deps:
	@missing=""; \
	for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing Debian packages. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

dev release asan-ubsan bench: deps
	cmake --preset $@ >/dev/null
	cmake --build --preset $@ -j $(JOBS)

fuzz:
	$(MAKE) deps EXTRA_PACKAGES="clang libclang-rt-dev"
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

test: dev
	ctest --preset dev -j $(JOBS)

# plovik.exe and plovik-gui.exe for 64-bit Windows, cross-built with Plovik.chm, packed as
# dist/plovik-VERSION-windows-x64.zip and the installer dist/plovik-VERSION-setup-x64.exe.
windows:
	$(MAKE) deps EXTRA_PACKAGES="$(WINDOWS_PACKAGES)"
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)
	./tools/pack-windows.sh build/windows dist

# Its tests under Wine, on a virtual X display for those of the desktop's windows.
windows-test: windows
	xvfb-run -a ctest --preset windows -j $(JOBS)

# The desktop program from the dev build; it needs a display (or QT_QPA_PLATFORM).
gui: dev
	./build/dev/src/gui/plovik-gui

run: release
	./tools/run-examples.sh build/release/src/cli/plovik

format:
	./tools/format.sh

clean:
	rm -rf build dist
