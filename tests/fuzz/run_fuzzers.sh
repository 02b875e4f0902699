#!/usr/bin/env bash
# Runs every fuzz target of a VMQ_FUZZ build for a bounded time, several side by side, each from
# its seeds and kept regressions and a corpus of its own in the build folder. Fails when any
# target finds a crash, a leak, a hang or a failed check; what it found is left in
# BUILD/fuzz-findings/<target>/ with the fuzzer's log.
#
#   tests/fuzz/run_fuzzers.sh BUILD SECONDS JOBS [TARGET ...]
set -euo pipefail
build=$(cd "$1" && pwd) seconds=$2 jobs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/tests/fuzz/vmq_fuzz_*; do
    name=${binary##*/vmq_fuzz_}
    case $name in *_replay | *.*) continue ;; esac
    targets+=("$name")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build" >&2; exit 1; }

run_one() {
  local build=$1 seconds=$2 here=$3 name=$4
  local corpus=$build/fuzz-corpus/$name findings=$build/fuzz-findings/$name
  mkdir -p "$corpus" "$findings"
  local regressions=$here/regressions/$name
  [ -d "$regressions" ] || regressions=
  if "$build/tests/fuzz/vmq_fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$build/tests/fuzz/seeds/$name" \
      $regressions >"$findings/log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$findings/log" | grep -o '[0-9]*$') runs, nothing found"
  else
    echo "fuzz $name: FOUND A FAULT (see $findings/)"
    tail -n 40 "$findings/log"
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$build" "$seconds" "$here" {}
