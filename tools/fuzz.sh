#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (build-fuzz/), writes their seed files and runs every program
# at once for SECONDS (default 300). What the runs find stays in fuzz-out/NAME/findings/ and their
# growing corpora in fuzz-out/NAME/corpus/, so a later run goes on from there. Prints one line a
# program (executions, coverage, findings) and fails when anything was found.
# Usage: tools/fuzz.sh [SECONDS]   (FUZZ_JOBS=N limits how many run at the same time)
set -euo pipefail

seconds="${1:-300}"
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build-fuzz"
out="$top/fuzz-out"

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is needed (Debian: apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DVEXA_FUZZ=ON -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"${FUZZ_JOBS:-$(nproc)}" >/dev/null

rm -rf "$build/fuzz-seeds"
"$build/tests/fuzz/vexa-fuzz-seeds" "$build/fuzz-seeds"

mapfile -t programs < <(find "$build/tests/fuzz" -maxdepth 1 -type f -executable -name 'vexa-fuzz-*' \
  ! -name vexa-fuzz-seeds | sort)
jobs_max="${FUZZ_JOBS:-${#programs[@]}}"

run_one() {
  local program="$1" name="${1##*/vexa-fuzz-}"
  local dir="$out/$name"
  mkdir -p "$dir/corpus" "$dir/findings"
  local seeds="$build/fuzz-seeds/$name"
  [ -d "$seeds" ] || seeds=""
  # Crashes, leaks, hangs over 10 s and allocations over 2 GiB all count as findings.
  # The programs work in temporary folders of their own below it.
  mkdir -p "$dir/tmp"
  (cd "$dir" && TMPDIR="$dir/tmp" "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/findings/" "$dir/corpus" $seeds >"$dir/log.txt" 2>&1) || true
}

running=0
for program in "${programs[@]}"; do
  run_one "$program" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs_max" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-12s %12s %8s %8s %s\n' TARGET EXECUTIONS COVERAGE FEATURES FINDINGS
for program in "${programs[@]}"; do
  name="${program##*/vexa-fuzz-}"
  dir="$out/$name"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.txt" | tail -1)"
  cov="$(grep -o 'cov: [0-9]*' "$dir/log.txt" | tail -1 | cut -d' ' -f2)"
  ft="$(grep -o 'ft: [0-9]*' "$dir/log.txt" | tail -1 | cut -d' ' -f2)"
  findings="$(find "$dir/findings" -type f | wc -l)"
  printf '%-12s %12s %8s %8s %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$findings"
  if [ "$findings" -ne 0 ] || ! grep -q '^stat::number_of_executed_units' "$dir/log.txt"; then
    status=1
  fi
done
[ "$status" -eq 0 ] || echo "fuzz.sh: findings or failed runs; see $out/*/findings and $out/*/log.txt" >&2
exit "$status"
