#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang 14 with libFuzzer and the address and undefined-
# behaviour sanitizers) and runs each for SECONDS (default 60) from its seed corpus in tests/fuzz/corpus.
# New inputs go to build/fuzz/corpus/NAME (the tree's seeds stay small); a crash leaves its input in
# build/fuzz/findings/ and makes the script fail. A line per target gives its executions.
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-60}"
shift || true
jobs="${FUZZ_BUILD_JOBS:-4}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

out="build/fuzz"
mkdir -p "$out/findings"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

failed=0
for name in "${targets[@]}"; do
  bin="$out/tests/fuzz/${name}_fuzz"
  work="$out/corpus/$name"
  mkdir -p "$work"
  log="$out/findings/$name.log"
  # Leaks are reported by the address sanitizer at exit; -rss_limit_mb bounds a runaway input.
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=200000 -print_final_stats=1 \
       -artifact_prefix="$out/findings/$name-" "$work" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    execs="$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')"
    echo "fuzz $name: ok, ${execs:-?} inputs in ${seconds} s"
  else
    echo "fuzz $name: FAILED (log and input in $out/findings/)"
    tail -n 30 "$log"
    failed=1
  fi
done
exit "$failed"
