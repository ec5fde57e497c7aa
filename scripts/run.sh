#!/usr/bin/env bash
# Installs what is missing, builds, starts simulated amplifiers and runs the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
AMPS="${XRA_SIM_AMPS:-4}"
./build/xra-sim --amps "$AMPS" &
SIM=$!
trap 'kill $SIM 2>/dev/null || true' EXIT

# Without a display (a server or a container) the program runs on a virtual X display.
RUNNER=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running the program on a virtual X display (Xvfb)."
  RUNNER=(xvfb-run -a)
fi
"${RUNNER[@]}" ./build/xra "$@"
echo "Simulated amplifiers keep running; press Ctrl-C to stop them."
wait $SIM
