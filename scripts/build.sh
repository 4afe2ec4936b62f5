#!/usr/bin/env bash
# Configures and builds one preset: scripts/build.sh [default|x86|asan|tsan|fuzz|win32]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset"
