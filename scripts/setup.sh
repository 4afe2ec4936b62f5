#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the demo need.
# `scripts/setup.sh win32` also sets up the 32-bit Windows target: its compilers, Wine, and the
# third-party libraries built for it (scripts/setup-win32.sh).
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

win32=false
for arg in "$@"; do
  case $arg in
    win32) win32=true ;;
    *) echo "usage: scripts/setup.sh [win32]" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build pkg-config clang
  gcc-multilib g++-multilib
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtest-dev:i386 libgmock-dev:i386 libbenchmark-dev:i386
  libx11-dev libxext-dev libx11-dev:i386 libxext-dev:i386 libxfixes-dev libxfixes-dev:i386
  xvfb xdotool x11-utils
  libagg-dev libagg-dev:i386
  libpng-dev libpng-dev:i386
  libfreetype-dev libfreetype-dev:i386 libharfbuzz-dev libharfbuzz-dev:i386
  libfontconfig-dev libfontconfig-dev:i386 fonts-open-sans fonts-dejavu-core fonts-circos-symbols
  libpixman-1-dev libcairo2-dev
)
# The Windows target: compilers, Wine, GoogleTest's sources, and what fetches Debian's source packages.
$win32 && packages+=(
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix wine wine32:i386 fonts-wine googletest dpkg-dev
)

sources_file=/etc/apt/sources.list.d/trovanella-deb-src.sources

sudo_if_needed() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

# The deb-src entries of the main archive: its own deb entries with their options, for this release's
# suites only (the security archive serves no sources). Read from both apt formats.
debian_source_entries() {
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  local lists=() stanzas=()
  [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && lists+=("$f"); done
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && [ "$f" != "$sources_file" ] && stanzas+=("$f"); done
  if [ ${#lists[@]} -gt 0 ]; then
    # Written in the deb822 format as well, so the result is one file whatever the input.
    awk -v codename="$codename" '$1 == "deb" && $0 !~ /-security/ {
      opts = ""; i = 2
      if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ }; opts = opts " " $i; i++ }
      if ($(i + 1) != codename && $(i + 1) !~ "^" codename "-") next
      comps = ""; for (j = i + 2; j <= NF; j++) comps = comps " " $j
      print "Types: deb-src\nURIs: " $i "\nSuites: " $(i + 1) "\nComponents:" comps
      gsub(/[][]/, "", opts); n = split(opts, o, " ")
      for (k = 1; k <= n; k++) {
        split(o[k], kv, "=")
        if (kv[1] == "signed-by") print "Signed-By: " kv[2]
        if (kv[1] == "trusted") print "Trusted: " kv[2]
      }
      print ""
    }' "${lists[@]}"
  fi
  if [ ${#stanzas[@]} -gt 0 ]; then
    awk -v codename="$codename" 'BEGIN { RS = ""; FS = "\n" } {
      out = ""; deb = 0; ours = 0
      for (i = 1; i <= NF; i++) {
        line = $i
        if (line ~ /^#/) continue
        if (line ~ /^Types:/) { deb = line ~ /[ \t]deb([ \t]|$)/; line = "Types: deb-src" }
        if (line ~ /^Suites:/) {
          n = split(substr(line, 8), s, /[ \t]+/); line = "Suites:"
          for (k = 1; k <= n; k++) if (s[k] != "" && s[k] !~ /-security$/) {
            line = line " " s[k]; if (s[k] == codename) ours = 1
          }
        }
        out = out line "\n"
      }
      if (deb && ours) print out
    }' "${stanzas[@]}"
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
update=false
[ ${#missing[@]} -gt 0 ] && update=true
if $win32 && [ ! -f "$sources_file" ]; then
  entries=$(debian_source_entries)
  if [ -z "$entries" ]; then
    echo "setup: no deb entry of the main archive in the apt sources to take the source packages from" >&2
    exit 1
  fi
  printf '%s\n' "$entries" | sudo_if_needed tee "$sources_file" > /dev/null
  update=true
fi

export DEBIAN_FRONTEND=noninteractive
if $update; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo_if_needed dpkg --add-architecture i386
  fi
  sudo_if_needed apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  # Both AGG packages carry differing copies of one documentation file.
  sudo_if_needed apt-get install -y -qq --no-install-recommends \
    -o DPkg::Options::=--path-exclude=/usr/share/doc/libagg-dev/* "${missing[@]}"
fi
if $win32; then
  "$(dirname "$0")/setup-win32.sh"
fi
