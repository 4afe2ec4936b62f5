#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite in the address-sanitizer, 32-bit and thread-sanitizer
# builds on Linux and in the 32-bit Windows build under Wine. Presets may be named to run only those:
# scripts/test.sh win32.
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(asan x86 tsan win32)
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
  if [ "$preset" = win32 ]; then
    # shellcheck source=scripts/wine-session.sh
    . scripts/wine-session.sh
    wine_session_start build/win32
  fi
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = win32 ]; then wine_session_stop; fi
done
