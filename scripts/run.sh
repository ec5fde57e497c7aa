#!/usr/bin/env bash
# Builds when needed, starts simulated amplifiers on loopback and runs the program connected to them.
#
#   bash scripts/run.sh            the program with XRA_SIM_AMPS (default 4) simulated amplifiers
#   bash scripts/run.sh --alone    the program alone, for real amplifiers on the network
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the program and the simulator: the tests, benchmarks and picture tools are the test
# command's to build.
bash scripts/build.sh xra xra-sim

ALONE=0
if [ "${1:-}" = "--alone" ]; then
  ALONE=1
  shift
fi

RUNNER=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are not set): the program's window needs a"
  echo "graphical desktop. It now runs on an invisible virtual X display (Xvfb) instead; nothing will"
  echo "be shown. Stop it with Ctrl-C, or run this command from a desktop session to see the window."
  RUNNER=(xvfb-run -a)
fi

if [ "$ALONE" -eq 1 ]; then
  exec "${RUNNER[@]}" ./build/xra "$@"
fi

# The simulated amplifiers and the program meet on unprivileged ports (real amplifiers use 1001).
export XRA_TCP_PORT="${XRA_TCP_PORT:-11001}"
export XRA_DISCOVERY_PORT="${XRA_DISCOVERY_PORT:-11002}"
# The demonstration keeps its session apart from the user's own.
export XRA_HOME="${XRA_HOME:-$PWD/build/demo-home}"
mkdir -p "$XRA_HOME"

AMPS="${XRA_SIM_AMPS:-4}"
# The simulated amplifiers keep their memory between runs, as real ones do when switched off.
./build/xra-sim --amps "$AMPS" --memory "$XRA_HOME/sim-memory" &
SIM=$!
trap 'kill "$SIM" 2>/dev/null || true; wait "$SIM" 2>/dev/null || true' EXIT
sleep 0.5
if ! kill -0 "$SIM" 2>/dev/null; then
  echo "The simulator did not start (is port $XRA_TCP_PORT in use?)." >&2
  exit 1
fi

# Amplifier i of the simulator listens on 127.0.0.(9 + i); the program adds and connects them.
LIST=""
for i in $(seq 1 "$AMPS"); do LIST="$LIST${LIST:+,}127.0.0.$((9 + i))"; done
echo "Simulated amplifiers at $LIST (TCP port $XRA_TCP_PORT); the program connects to them."
XRA_CONNECT="$LIST" "${RUNNER[@]}" ./build/xra "$@"
