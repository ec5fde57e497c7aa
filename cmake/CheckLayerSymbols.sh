#!/bin/sh
# The layer check on the built libraries: every symbol a folder's library uses and does not define
# itself must be defined by a library of a folder it may see (the list xra_write_layers wrote), or
# by none of them (Qt, the standard library, FFTW); and no procedure (Mod*) uses a symbol of a
# window or control (Frm*, UC*), of its own folder or another. A call into a layer above or beside
# fails, even when it is made through a hand-written declaration that the include check cannot
# see. Run as
#   sh cmake/CheckLayerSymbols.sh <build>/layers.txt <build>/layer-libs.txt
# after the libraries are built. Fails, naming each such use, when there is one.
set -eu
layers=$1
libs=$2
if [ ! -r "$layers" ] || [ ! -r "$libs" ]; then
  echo "CheckLayerSymbols: $layers and $libs are needed (configure the build first)" >&2
  exit 2
fi
missing=0
while read -r dir lib; do
  if [ ! -f "$lib" ]; then
    echo "CheckLayerSymbols: the library of $dir ($lib) is not built" >&2
    missing=1
  fi
done <"$libs"
[ "$missing" -eq 0 ] || exit 2

report=$(mktemp)
trap 'rm -f "$report"' EXIT
# One nm over every library (one process is much faster than one a library): a line
# "lib.a[member.o]: name type [value size]" per external symbol, and a line per member without
# a type, which is passed over. A symbol is owned by the folders that define it strongly; weak and
# unique definitions (inline functions, templates, inline variables) stand in every library that
# uses them and answer only that library's own uses.
# shellcheck disable=SC2046 # one word a library path
nm -P -A -g $(cut -d' ' -f2 "$libs") | awk -v layers="$layers" -v libs="$libs" '
  BEGIN {
    while ((getline line < layers) > 0) {
      split(line, part, ":")
      n = split(part[2], seen, " ")
      for (i = 1; i <= n; ++i)
        allowed[part[1] SUBSEP seen[i]] = 1
    }
    while ((getline line < libs) > 0) {
      split(line, part, " ")
      folder[part[2]] = part[1]
    }
  }
  NF < 3 { next }
  {
    open = index($1, "[")
    dir = folder[substr($1, 1, open - 1)]
    member = substr($1, open + 1, length($1) - open - 2)
    sym = $2; type = $3
    if (type == "U") {
      if (!((dir, sym) in used))
        used[dir, sym] = member
      if (member ~ /^Mod/)
        procedure[dir "/" member, sym] = 1
      next
    }
    defined[dir, sym] = 1
    if (type !~ /^[A-TX-Z]$/)
      next
    if (index(" " owner[sym] " ", " " dir " ") == 0)
      owner[sym] = owner[sym] " " dir
    if (member ~ /^(Frm|UC)/)
      window[sym] = dir "/" member
  }
  END {
    faults = 0
    for (key in used) {
      split(key, k, SUBSEP)
      dir = k[1]; sym = k[2]
      if ((dir, sym) in defined || !(sym in owner))
        continue
      n = split(owner[sym], from, " ")
      ok = 0
      for (i = 1; i <= n; ++i)
        if ((dir, from[i]) in allowed)
          ok = 1
      if (!ok) {
        printf "%s/%s uses %s of%s, which is not below %s\n", dir, used[key], sym, owner[sym], dir
        ++faults
      }
      ++checked
    }
    for (key in procedure) {
      split(key, k, SUBSEP)
      if (k[2] in window) {
        printf "%s uses %s of %s: a procedure uses no window or control\n", k[1], k[2], window[k[2]]
        ++faults
      }
    }
    if (faults > 0) {
      printf "%d use(s) of a symbol from a layer above or beside\n", faults
      exit 1
    }
    printf "layer symbols hold: %d uses across folders checked\n", checked
  }
' >"$report" && status=0 || status=$?
c++filt <"$report"
exit "$status"
