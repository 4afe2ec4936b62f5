#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite in the address- and thread-sanitizer builds and in the
# 32-bit build. Other presets may be named: scripts/test.sh default
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(asan x86 tsan)
# The Windows build needs its own set-up on top of the common one.
setup=()
for preset in "${presets[@]}"; do
  if [ "$preset" = win32 ]; then setup=(win32); fi
done
scripts/setup.sh "${setup[@]}"
jobs=$(nproc)
for preset in "${presets[@]}"; do
  echo "== $preset"
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$jobs"
done
