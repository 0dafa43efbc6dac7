#!/usr/bin/env bash
# A fuzz target built without libFuzzer, run over its seeds as a test:
#   bash fuzz_seeds_test.sh <target-binary> <target> [<emulator> [<argument>..]]
# Every seed goes once through the target, whose checks abort on a fault.
set -u
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

if (($# < 2)); then
  echo "usage: $0 <target-binary> <target> [<emulator> [<argument>..]]" >&2
  exit 2
fi
binary=$(realpath -e -- "$1") || exit 2
target=$2
emulator=("${@:3}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)

scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT
bash "$source_dir/fuzz/seeds.sh" "$target" "$scratch/seeds" || exit 1
# A relative path, which an emulated program (wine) reads as well.
cd -- "$scratch" || exit 2
"${emulator[@]}" "$binary" seeds
