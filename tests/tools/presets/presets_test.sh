#!/usr/bin/env bash
# The release preset configured into a scratch folder (the presets that link our modules as static
# libraries link them the same way): a program that links a static library whole twice fails to
# link with a multiple definition of everything in it, so every program's link line names each
# library linked whole once.
# usage: presets_test.sh <source folder>
set -uo pipefail
root=$1
scratch=$(mktemp -d /tmp/vestamor-presets-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
if ! (cd "$root" && cmake --preset release -B "$scratch" >"$scratch.log" 2>&1); then
  cat "$scratch.log"
  rm -f "$scratch.log"
  echo "FAILED the release preset does not configure"
  exit 1
fi
rm -f "$scratch.log"
awk '
  /^build [^:]*:/ { program = $2; sub(/:$/, "", program) }
  /^ *LINK_LIBRARIES = / {
    links++
    whole = 0
    delete seen
    for (i = 3; i <= NF; i++) {
      if ($i == "-Wl,--push-state,--whole-archive") whole = 1
      else if ($i == "-Wl,--pop-state") whole = 0
      else if (whole && $i ~ /\.a$/ && seen[$i]++ == 1) {
        printf "FAILED %s links %s whole twice\n", program, $i
        failed = 1
      }
    }
  }
  END {
    if (links < 40) { printf "FAILED only %d programs link\n", links; failed = 1 }
    exit failed
  }' "$scratch/build.ninja"
