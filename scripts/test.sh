#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite in the address- and thread-sanitizer builds and in the
# 32-bit build. Other presets may be named: scripts/test.sh default
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(asan x86 tsan)
jobs=$(nproc)
for preset in "${presets[@]}"; do
  echo "== $preset"
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$jobs"
done
