#!/usr/bin/env bash
# Compares two builds of the Gameplay render benchmark on a machine whose speed drifts: both run at the
# same time, each on its own pair of cores with two rasteriser threads (as on a cheap phone), and the
# pairs are swapped every round, so that a slow spell or a slower pair of cores hits both alike. Each
# round prints both runs' figures; the last line counts the rounds in which B's 99th percentile was the
# lower. Runs side by side share the cache and memory, so each is slower than it would be alone: compare
# the two, not the figures with those of single runs.
#
#   bash tools/bench-side-by-side.sh BENCH_A BENCH_B [--rounds 4] [--filter AutoplayRender/1]
#                                    [--cores "6,7 8,9"] [--logs DIR]
#
# BENCH_A and BENCH_B are gameplay_render_bench executables (copy one aside before building the other).
# --filter picks the benchmark (a Google Benchmark filter matching one benchmark); --cores the two pairs;
# --logs keeps every frame of every run (FRAME_LOG lines) as DIR/A.N.log and DIR/B.N.log.
set -euo pipefail
usage() {
  sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
[ $# -ge 2 ] || usage
a="$1"
b="$2"
shift 2
rounds=4
filter=AutoplayRender/1
cores="6,7 8,9"
logs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --logs) logs="$2"; shift 2 ;;
    *) echo "bench-side-by-side: unknown option $1" >&2; usage ;;
  esac
done
for bench in "$a" "$b"; do
  [ -x "$bench" ] || { echo "bench-side-by-side: $bench is not an executable" >&2; exit 2; }
done
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "bench-side-by-side: --rounds takes a whole number above 0" >&2; exit 2; }
read -r first second extra <<<"$cores"
if [ -z "${second:-}" ] || [ -n "${extra:-}" ]; then
  echo "bench-side-by-side: --cores takes two pairs, as \"6,7 8,9\"" >&2
  exit 2
fi
command -v taskset >/dev/null || { echo "bench-side-by-side: needs taskset (util-linux)" >&2; exit 1; }
for pair in "$first" "$second"; do
  taskset -c "$pair" true 2>/dev/null || { echo "bench-side-by-side: cannot run on cores $pair" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -n "$logs" ] && mkdir -p "$logs"

# One run: prints its counters on one line, or says why it printed none.
run() {
  local bench="$1" pair="$2" name="$3" round="$4" log=/dev/null
  [ -n "$logs" ] && log="$logs/$name.$round.log"
  FRAME_LOG="$log" LP_NUM_THREADS=2 taskset -c "$pair" "$bench" --benchmark_filter="$filter" >"$work/$name.out" 2>&1 || true
  local line
  line="$(grep -E '^BM_' "$work/$name.out" | tail -n 1 || true)"
  if [ -z "$line" ]; then
    echo "$name round $round: no result; the benchmark printed:" >&2
    tail -n 5 "$work/$name.out" >&2
    return 1
  fi
  printf '%s %s [cores %s]:' "$name" "$round" "$pair"
  for key in median_ms p99_ms max_ms over_budget cpu_ms; do
    value="$(grep -o "$key=[0-9.e+-]*" <<<"$line" | head -n 1 || true)"
    [ -n "$value" ] && printf ' %s' "$value"
  done
  echo
}

lowerB=0
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) = 1 ]; then pa="$first" pb="$second"; else pa="$second" pb="$first"; fi
  run "$a" "$pa" A "$round" >"$work/A.line" &
  pidA=$!
  run "$b" "$pb" B "$round" >"$work/B.line" &
  pidB=$!
  okA=0 okB=0
  wait "$pidA" || okA=1
  wait "$pidB" || okB=1
  [ "$okA" = 0 ] && [ "$okB" = 0 ] || exit 1
  cat "$work/A.line" "$work/B.line"
  pA="$(grep -o 'p99_ms=[0-9.]*' "$work/A.line" | cut -d= -f2)"
  pB="$(grep -o 'p99_ms=[0-9.]*' "$work/B.line" | cut -d= -f2)"
  if [ -n "$pA" ] && [ -n "$pB" ] && awk -v a="$pA" -v b="$pB" 'BEGIN { exit !(b < a) }'; then lowerB=$((lowerB + 1)); fi
done
echo "B's 99th percentile was the lower in $lowerB of $rounds rounds"
