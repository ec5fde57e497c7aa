#!/usr/bin/env bash
# Configures and builds the project into build/ (Ninja, RelWithDebInfo): the targets named on the
# command line, or everything (tests, benchmarks and picture tools included) when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Line tables (-g1) are all a failed test's stack needs; full debug information doubles the
# compile time of the Qt and test files.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build -j"$(nproc)" ${1:+--target "$@"}
