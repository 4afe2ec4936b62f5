#!/usr/bin/env bash
# Builds the third-party libraries of the 32-bit Windows target from Debian's own source packages, as
# static libraries, into a cache outside the source tree: $TROVANELLA_WIN32_DEPS, by default
# ~/.cache/trovanella/mingw-i686, laid out as a prefix (include/, lib/, lib/pkgconfig/, lib/cmake/).
# Each library leaves a stamp with the version it was built from, so a run with nothing new does nothing.
# Run by `scripts/setup.sh win32`, which installs the compilers and adds the archive's source entries.
set -euo pipefail
shopt -s inherit_errexit

root=$(cd "$(dirname "$0")/.." && pwd)
export TROVANELLA_WIN32_DEPS=${TROVANELLA_WIN32_DEPS:-$HOME/.cache/trovanella/mingw-i686}
deps=$TROVANELLA_WIN32_DEPS
stamps=$deps/stamps
work=$deps/work
toolchain=$root/cmake/mingw-i686.cmake
host=i686-w64-mingw32
cflags="-O2 -msse2 -mfpmath=sse"

# The version apt would fetch of a source package, read from the .dsc name it prints (no download).
source_version() {
  apt-get source --print-uris "$1" 2>/dev/null | awk -v name="$1" -F"'" '$2 ~ /\.dsc$/ {
    sub(".*/" name "_", "", $2); sub(/\.dsc$/, "", $2); print $2; exit }' | sed 's/%2[bB]/+/g'
}

# built NAME VERSION: whether the cache already holds this version of the library.
built() { [ "$(cat "$stamps/$1" 2>/dev/null)" = "$2" ]; }

stamp() { mkdir -p "$stamps" && echo "$2" > "$stamps/$1"; }

# quietly LOG COMMAND...: runs a build step with its output in LOG, shown only when the step fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >> "$log" 2>&1; then
    echo "setup-win32: failed: $*" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

# fetch NAME: downloads and unpacks a source package (Debian's patches applied) into an empty work
# folder; prints the unpacked tree. apt has checked the files against the signed index already.
fetch() {
  rm -rf "${work:?}/$1" && mkdir -p "$work/$1"
  if ! (cd "$work/$1" && apt-get source --download-only "$1" > fetch.log 2>&1); then
    echo "setup-win32: the source package $1 could not be fetched:" >&2
    grep -E '^(E|Err):' "$work/$1/fetch.log" >&2 || cat "$work/$1/fetch.log" >&2
    exit 1
  fi
  (cd "$work/$1" && quietly unpack.log dpkg-source --no-check -x ./*.dsc tree)
  echo "$work/$1/tree"
}

# cmake_install SOURCE ARGS...: a static release build with the project's own toolchain, installed
# into the cache.
cmake_install() {
  local src=$1
  shift
  quietly "$src/build.log" cmake -S "$src" -B "$src/build" -G Ninja --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  quietly "$src/build.log" cmake --build "$src/build"
  quietly "$src/build.log" cmake --install "$src/build"
}

# The cache holds static libraries only, so a library's private dependencies are everyone's: the .pc
# files give them to a plain `pkg-config --libs`, which is what CMake's pkg_check_modules asks.
flatten_pc() {
  local pc=$deps/lib/pkgconfig/$1.pc
  awk '/^Libs.private:/ { private = private " " substr($0, 15); next }
       /^Requires.private:/ { requires = requires " " substr($0, 18); next }
       { line[++n] = $0 }
       END {
         for (i = 1; i <= n; i++) {
           if (line[i] ~ /^Libs:/) line[i] = line[i] private
           if (line[i] ~ /^Requires:/) { line[i] = line[i] requires; requires = "" }
           print line[i]
         }
         if (requires != "") print "Requires:" requires
       }' "$pc" > "$pc.new"
  mv "$pc.new" "$pc"
}

build_zlib() {
  local src
  src=$(fetch zlib)
  cd "$src"
  CHOST=$host CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib CFLAGS="$cflags" \
    quietly build.log ./configure --static --prefix="$deps"
  quietly build.log make -j"$(nproc)" libz.a
  quietly build.log make install
  cd "$root"
}

build_libpng() {
  local src
  src=$(fetch libpng1.6)
  cmake_install "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON
  flatten_pc libpng16
}

build_freetype() {
  local src
  src=$(fetch freetype)
  cmake_install "$src" -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_HARFBUZZ=ON
  flatten_pc freetype2
}

# With FreeType support: the glyph cache shapes through hb-ft.
build_harfbuzz() {
  local src
  src=$(fetch harfbuzz)
  cmake_install "$src" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
  flatten_pc harfbuzz
}

# AGG: the archive serves no sources of it, so the target gets Debian's installed headers (libagg-dev,
# platform-neutral) and the companion library compiles the few non-inline members it uses itself.
# libagg.pc therefore names no library.
build_agg() {
  local version=${1#*:}
  rm -rf "$deps/include/agg2" && mkdir -p "$deps/include/agg2" "$deps/lib/pkgconfig"
  cp -r /usr/include/agg2/. "$deps/include/agg2/"
  cat > "$deps/lib/pkgconfig/libagg.pc" <<EOF
prefix=$deps
includedir=\${prefix}/include/agg2

Name: libagg
Description: Anti-Grain Geometry, headers only
Version: ${version%%-r*}
Cflags: -I\${includedir}
EOF
}

# Its version comes from git unless given: the upstream part of the package's.
build_benchmark() {
  local src version=$1
  src=$(fetch benchmark)
  cmake_install "$src" -DGIT_VERSION="${version%-*}" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF
}

# GoogleTest from the sources Debian installs (package googletest).
build_googletest() {
  rm -rf "${work:?}/googletest" && mkdir -p "$work/googletest"
  cp -r /usr/src/googletest "$work/googletest/tree"
  cmake_install "$work/googletest/tree"
}

package_version() { dpkg-query -W -f='${Version}\n' "$1" | head -n 1; }

# In dependency order: a library is built after those it links (AGG links none).
libraries=(zlib libpng1.6 freetype harfbuzz benchmark googletest agg)
for name in "${libraries[@]}"; do
  case $name in
    googletest) version=$(package_version googletest) ;;
    agg) version=$(package_version libagg-dev) ;;
    *) version=$(source_version "$name") ;;
  esac
  if [ -z "$version" ]; then
    echo "setup-win32: apt knows no source package $name (run scripts/setup.sh win32)" >&2
    exit 1
  fi
  built "$name" "$version" && continue
  echo "setup-win32: building $name $version for $host"
  "build_${name%1.6}" "$version"
  stamp "$name" "$version"
  rm -rf "${work:?}/$name"
done
rmdir "$work" 2>/dev/null || true
