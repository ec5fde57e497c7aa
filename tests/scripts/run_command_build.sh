#!/usr/bin/env bash
# Checks that the run command's build makes the program and the simulator and nothing of the test
# command's: every step ninja would take for the targets scripts/run.sh names, from nothing.
#
#   run_command_build.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
line=$(grep -E '^[[:space:]]*bash scripts/build.sh' "$src/scripts/run.sh")
read -r -a words <<<"$line"
targets=("${words[@]:2}")
if [ "${#targets[@]}" -eq 0 ]; then
  echo "scripts/run.sh builds every target: $line" >&2
  exit 1
fi
plan=$(ninja -C "$build" -t commands "${targets[@]}")
for program in xra xra-sim; do
  if ! grep -qE -- "-o (\\S*/)?$program( |\$)" <<<"$plan"; then
    echo "the run command's build does not link $program" >&2
    exit 1
  fi
done
extra=$(grep -oE -- "-o (\\S*/)?(test_\\w+|bench_\\w+|\\w+_gallery|xra_testsupport\\w*\\.a|jack_room)( |\$)" <<<"$plan" || true)
if [ -n "$extra" ]; then
  echo "the run command's build also makes:" >&2
  echo "$extra" >&2
  exit 1
fi
echo "the run command builds $(wc -l <<<"$plan") steps: ${targets[*]}"
