#!/usr/bin/env bash
# Sets up, builds, and renders the shipped melody through the plugin with the triads state.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh default
host=build/x64/stage/bin/trovanella-host
"$host" state show examples/triads.state
"$host" render examples/melody.mid -o out-triads.mid --state examples/triads.state
echo "wrote out-triads.mid"
