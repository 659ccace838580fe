#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang 16 and libFuzzer (AddressSanitizer + UBSan) in
# build-fuzz/ and runs each for SECONDS (default 60).
#
#   scripts/fuzz.sh [--merge] [SECONDS] [TARGET...]
#
# TARGET is a name from fuzz/CMakeLists.txt without its "fuzz_" (backend_answer, content_arena,
# ...); none means every target. Each run starts from the committed seeds (fuzz/corpus/TARGET)
# and the inputs earlier runs found (build-fuzz/corpus/TARGET, outside git), and keeps what it
# finds there. --merge then adds the inputs that reach code the committed seeds do not to
# fuzz/corpus/TARGET, for committing. A crash, a sanitizer report or a failed check stops that
# target's run; its input is kept as build-fuzz/artifacts/TARGET-crash-<hash> and the script
# exits with 1 once every target has run. STOMPIX_FUZZ_JOBS targets run at once (default 1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
merge=0
if [ "${1:-}" = "--merge" ]; then merge=1; shift; fi
seconds="${1:-60}"
if [ $# -gt 0 ]; then shift; fi
case "$seconds" in
  # libFuzzer reads -max_total_time=0 as "no limit".
  ''|*[!0-9]*|0*) echo "fuzz.sh: SECONDS must be a whole number above 0, not '$seconds'" >&2; exit 2 ;;
esac
parallel="${STOMPIX_FUZZ_JOBS:-1}"
jobs="${STOMPIX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
dir="$root/build-fuzz"

# The project's packages, and the compiler, libFuzzer's runtime and the symbolizer.
bash "$root/scripts/setup.sh" clang-16 libclang-rt-16-dev llvm-16

gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSTOMPIX_FUZZ=ON -DSTOMPIX_TESTS=OFF -DSTOMPIX_BENCH=OFF -DSTOMPIX_GFX=OFF
else
  cmake -S "$root" -B "$dir" >/dev/null
fi
cmake --build "$dir" -j "$jobs" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find "$dir/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' -printf '%f\n' |
                         sed 's/^fuzz_//' | sort)
fi
for t in "${targets[@]}"; do
  if [ ! -x "$dir/fuzz/fuzz_$t" ]; then echo "fuzz.sh: no target '$t'" >&2; exit 2; fi
done

# Inputs and reports stay in the build tree; the targets' temporary files go to memory when it can.
mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/logs"
work="$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/stompix-fuzz-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The dictionary of a target: its own, or the JSON one for every reader of JSON text.
dictionary() {
  if [ -f "$root/fuzz/dict/$1.dict" ]; then
    echo "-dict=$root/fuzz/dict/$1.dict"
  elif [[ "$1" == content_* || "$1" == settings_* || "$1" == backend_* ]]; then
    echo "-dict=$root/fuzz/dict/json.dict"
  fi
}

run() {
  local t="$1" seeds="$root/fuzz/corpus/$1" found="$dir/corpus/$1" log="$dir/logs/$1.log"
  mkdir -p "$found" "$seeds"
  # Files of the source tree that seed the target too (the content file as the game has it).
  local seed
  while read -r seed; do
    if [ -n "$seed" ]; then cp "$seed" "$found/source-$(basename "$seed")"; fi
  done < "$dir/fuzz/fuzz_$t.seeds"
  local status=0
  # shellcheck disable=SC2046
  (cd "$work" && "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -artifact_prefix="$dir/artifacts/$t-" $(dictionary "$t") "$found" "$seeds") >"$log" 2>&1 || status=$?
  local runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  if [ "$status" -eq 0 ]; then
    printf '%-22s %12s runs, no crash\n' "$t" "${runs:-?}"
  else
    printf '%-22s %12s runs, CRASH (exit %s): see %s\n' "$t" "${runs:-?}" "$status" "$log"
  fi
  if [ "$merge" -eq 1 ] && [ "$status" -eq 0 ]; then
    # Merged against the seeds and the source tree's files, so that only what neither reaches is
    # added, and no copy of a source file.
    local base="$work/merge-$t" added=0 file
    mkdir -p "$base"
    cp -r "$seeds/." "$base/"
    cp "$found"/source-* "$base/" 2>/dev/null || true
    local before
    before="$(ls "$base")"
    "$dir/fuzz/fuzz_$t" -merge=1 "$base" "$found" >>"$log" 2>&1
    for file in "$base"/*; do
      if ! grep -qxF "$(basename "$file")" <<<"$before"; then cp "$file" "$seeds/"; added=$((added + 1)); fi
    done
    echo "  merged into fuzz/corpus/$t: $added new files"
  fi
  return "$status"
}

failed=0
running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: at least one target crashed; the inputs are in $dir/artifacts/" >&2
  exit 1
fi
