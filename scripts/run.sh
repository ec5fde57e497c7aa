#!/usr/bin/env bash
# Installs what is missing, builds, starts simulated amplifiers and runs the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
AMPS="${XRA_SIM_AMPS:-4}"
./build/xra-sim --amps "$AMPS" &
SIM=$!
trap 'kill $SIM 2>/dev/null || true' EXIT
./build/xra "$@"
echo "Simulated amplifiers keep running; press Ctrl-C to stop them."
wait $SIM
