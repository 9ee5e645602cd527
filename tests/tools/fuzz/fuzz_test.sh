#!/usr/bin/env bash
# tools/fuzz.sh run on stand-in targets: each reads its seed list as libFuzzer does (a name it
# cannot find is skipped without a word) and says how many it read. Every target must get every
# non-empty file of its seeds, and a target that reads fewer must fail the run.
# usage: fuzz_test.sh <source folder>
set -uo pipefail
root=$1
scratch=$(mktemp -d /tmp/vestamor-fuzz-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failed=0
check() { # name expected actual
  if [ "$2" != "$3" ]; then
    failed=1
    printf 'FAILED %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
  fi
}

# The sanitizer build's data: every repository and language file a target takes, one empty.
mkdir -p "$scratch/asan/data"
for file in main common mapped streamed canvas ux shaders intro morvane morvane.cooked; do
  echo "$file" >"$scratch/asan/data/$file.data"
done
echo english >"$scratch/asan/data/english.language"
: >"$scratch/asan/data/deutsch.language"
echo image >"$scratch/asan/data/intro.distributer.data"

# A stand-in of every target of the script; STAND_IN_SKIP=n makes each skip n of the seeds it finds.
cat >"$scratch/stand-in" <<'TARGET'
#!/usr/bin/env bash
found=0
for argument in "$@"; do
  case $argument in
    -seed_inputs=@*)
      IFS=, read -r -d '' -a names <"${argument#-seed_inputs=@}"
      for name in "${names[@]}"; do [ -s "$name" ] && found=$((found + 1)); done ;;
  esac
done
found=$((found - ${STAND_IN_SKIP:-0}))
[ $found -lt 0 ] && found=0
if [ $found -gt 0 ]; then echo "INFO: seed corpus: files: $found min: 1b max: 9b total: 9b rss: 1Mb"
else echo "INFO: A corpus is not provided, starting from an empty corpus"; fi
echo "Done 7 runs in 0 second(s)"
TARGET
chmod +x "$scratch/stand-in"
targets=$(grep -o '^  "[a-z0-9/_]*_fuzz|' "$root/tools/fuzz.sh" | tr -d '" |')
for target in $targets; do
  mkdir -p "$(dirname "$scratch/fuzz/fuzz/$target")"
  ln -s "$scratch/stand-in" "$scratch/fuzz/fuzz/$target"
done

# The seeds each target is given: the non-empty files of its folders and files.
given() { # target
  local entry seed path count=0
  entry=$(grep -o "\"[a-z0-9/_]*/$1|[^\"]*\"" "$root/tools/fuzz.sh" | tr -d '"')
  entry=${entry//\$data/$scratch/asan/data}
  for seed in ${entry#*|}; do
    case $seed in /*) path=$seed ;; *) path=$root/$seed ;; esac
    [ -e "$path" ] && count=$((count + $(find "$path" -type f -size +0 | wc -l)))
  done
  echo "$count"
}

output=$(bash "$root/tools/fuzz.sh" 1 "$scratch/fuzz" "$scratch/asan" 2>&1)
check "every seed read: the run passes" "0" "$?"
for target in $targets; do
  name=$(basename "$target")
  check "$name: its seeds" "fuzz: $name: $(given "$name") seeds, Done 7 runs" \
    "$(grep "^fuzz: $name: " <<<"$output")"
done
# The targets that need their corpus have seeds at all.
for name in core_cluster_fuzz command_cache_fuzz game_state_fuzz; do
  [ "$(given "$name")" -gt 0 ] || check "$name: has seeds" "more than 0" "$(given "$name")"
done

# One seed short: the run fails and says so.
for skip in 1; do
  output=$(STAND_IN_SKIP=$skip bash "$root/tools/fuzz.sh" 1 "$scratch/fuzz" "$scratch/asan" 2>&1)
  check "$skip seeds skipped: the run fails" "1" "$?"
  count=$(given game_state_fuzz)
  taken=$((count > skip ? count - skip : 0))
  check "$skip seeds skipped: the line" "fuzz: game_state_fuzz read $taken of its $count seeds" \
    "$(grep -o "fuzz: game_state_fuzz read [0-9]* of its [0-9]* seeds" <<<"$output" | head -1)"
  check "$skip seeds skipped: a target without seeds passes" "fuzz: ux/textbox_fuzz passes" \
    "$(grep -q "^fuzz: textbox_fuzz: 0 seeds" <<<"$output" && echo "fuzz: ux/textbox_fuzz passes")"
  # A failed run keeps its folder for the findings: this one has none.
  kept=$(grep -o "kept in /tmp/vestamor-fuzz\.[A-Za-z0-9]*/" <<<"$output" | head -1)
  [ -n "$kept" ] && rm -rf "${kept#kept in }"
done
exit $failed
