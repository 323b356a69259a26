#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time and prints, per target,
# the executions, the coverage reached and whether it failed.
#
#   fuzz/run_fuzzers.sh [BUILD_DIR [SECONDS]]      (defaults: build-fuzz 60)
#
# Each target fuzzes a scratch corpus, BUILD_DIR/fuzz-work/<target>/corpus,
# seeded from fuzz/corpus/<target>/: what the fuzzer finds stays in the build
# tree (and is reused by the next run), never in the repository. A dictionary
# fuzz/<target>.dict, if there is one, is passed with -dict. Crashing inputs
# land in BUILD_DIR/fuzz-work/<target>/artifacts/.
# Environment: FUZZ_TARGETS (names to run, default all), FUZZ_MAX_LEN (4096).
# Exits non-zero when any target fails.
set -uo pipefail

build=${1:-build-fuzz}
seconds=${2:-60}
max_len=${FUZZ_MAX_LEN:-4096}
src=$(cd "$(dirname "$0")" && pwd)
seeds=$src/corpus

shopt -s nullglob
targets=()
for bin in "$build"/fuzz/*_fuzz; do
  name=$(basename "$bin")
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  [ -x "$bin" ] && targets+=("$name")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz (build them with: cmake --build --preset fuzz)" >&2
  exit 1
fi

# The value of the last "key: N" on libFuzzer's status lines.
last_status() { grep -oE "$1: [0-9]+" "$2" | tail -1 | grep -oE '[0-9]+' || echo '?'; }
final_stat() { grep -oE "^stat::$1: *[0-9]+" "$2" | grep -oE '[0-9]+$' || echo '?'; }

failed=0
summary=()
for name in "${targets[@]}"; do
  work=$build/fuzz-work/$name
  mkdir -p "$work/corpus"
  rm -rf "$work/artifacts" && mkdir -p "$work/artifacts"
  if [ -d "$seeds/$name" ]; then cp -n "$seeds/$name"/* "$work/corpus/" 2>/dev/null; fi
  log=$work/last-run.log
  dict=()
  if [ -f "$src/$name.dict" ]; then dict=(-dict="$src/$name.dict"); fi
  echo "== $name: ${seconds}s"
  "$build/fuzz/$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dict[@]}" \
    "$work/corpus" >"$log" 2>&1
  rc=$?
  artifacts=("$work/artifacts"/*)
  status=ok
  if [ $rc -ne 0 ] || [ ${#artifacts[@]} -gt 0 ]; then
    status=FAILED
    failed=1
    echo "-- $name failed (exit $rc); its report (whole log: $log):"
    # From the first report line (our property checks, the sanitizers,
    # libFuzzer's own), without the progress lines.
    grep -v -E '^#[0-9]+' "$log" |
      sed -n '/property violated\|runtime error\|ERROR\|libFuzzer: \|^==[0-9]*==/,$p' | head -60
    for a in "${artifacts[@]}"; do
      echo "-- reproduce with: $build/fuzz/$name $a"
    done
  fi
  summary+=("$(printf '%-24s %12s %10s %6s %8s %8s  %s' "$name" \
    "$(final_stat number_of_executed_units "$log")" "$(final_stat average_exec_per_sec "$log")" \
    "$(last_status cov "$log")" "$(last_status ft "$log")" \
    "$(find "$work/corpus" -type f | wc -l)" "$status")")
done

echo
printf '%-24s %12s %10s %6s %8s %8s  %s\n' target executions exec/s cov features corpus result
for line in "${summary[@]}"; do echo "$line"; done
exit $failed
