#!/usr/bin/env bash
# Builds the Debian package build-package/tavelrix_<version>-<revision>_<arch>.deb: only what the
# package holds (no tests, no benchmarks), with Debian's hardening flags, in a folder of its own so
# that the development build keeps its flags; then lintian checks it. Install it with
#   sudo apt install ./build-package/tavelrix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh lintian
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags gives the stack protector, _FORTIFY_SOURCE (in CPPFLAGS, which CMake does not read
# by itself), PIE, full RELRO and immediate binding.
CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
LAUNCHER=()
command -v ccache > /dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
echo "Configuration (build-package.log garde tout)…"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None -DTAVELRIX_TESTS=OFF "${LAUNCHER[@]}" \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" -DCMAKE_POSITION_INDEPENDENT_CODE=ON > build-package.log 2>&1 ||
  { cat build-package.log; exit 1; }
echo "Compilation (plusieurs minutes la première fois)…"
# One line per step on the terminal, the whole output in the log.
set +e
cmake --build build-package -j"$(nproc)" 2>&1 | tee -a build-package.log | grep --line-buffered -E '^\[ *[0-9]+%\]|error|warning'
status=("${PIPESTATUS[@]}")
set -e
[ "${status[0]}" -eq 0 ] || { echo "La compilation a échoué : voir build-package.log" >&2; exit 1; }
(cd build-package && rm -f tavelrix_*.deb && cpack -G DEB | tee -a ../build-package.log)
deb="$(ls -1 build-package/tavelrix_*.deb)"
echo "Vérification par lintian…"
lintian -I -E --pedantic --fail-on error "$deb"
echo "$deb"
