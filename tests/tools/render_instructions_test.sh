#!/usr/bin/env bash
# tools/render-instructions.sh against a stand-in for valgrind that writes callgrind's per-thread files
# with known counts: a start-up cost and a cost per timed frame, the second build's rasteriser cheaper.
# The tool must take the start-up out, tell the main thread from the others, skip the empty file of the
# whole process, sum the main thread's block copies apart, and refuse what it cannot measure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/valgrind" <<'EOF'
#!/usr/bin/env bash
out="" bench=""
for arg in "$@"; do
  case "$arg" in
    --callgrind-out-file=*) out="${arg#--callgrind-out-file=}" ;;
    --*) ;;
    *) [ -z "$bench" ] && bench="$arg" ;;
  esac
done
out="${out//%p/$$}"
frames="${RENDER_BENCH_FRAMES:?}"
raster=125000000
case "$bench" in *cheaper*) raster=100000000 ;; esac
case "$bench" in *broken*) echo "the bench fell over"; exit 3 ;; esac
: >"$out"
printf 'thread: 1\nsummary: %d\n' $((2000000000 + 17000000 * frames)) >"$out-01"
case "$bench" in
  *copies*)
    # The main thread's functions: block copies of 3 M and 1 M a frame (glibc's names, compressed as
    # callgrind writes them), and calls whose totals are their callees' and count for neither.
    cat >>"$out-01" <<COSTS
fn=(1) main
0 1000
cfn=(2) __memcpy_avx_unaligned_erms
calls=4 0
0 $((700000000 + 9000000 * frames))
fn=(2)
0 $((5000000 + 3000000 * frames))
fn=(3) __memmove_avx_unaligned_erms
+1 $((1000000 * frames))
cfn=(4) helper
calls=1 0
0 $((50000000 * frames))
fn=(1)
* 500
COSTS
    ;;
esac
# The rasteriser's work split unevenly over two threads, as it is.
printf 'thread: 2\nsummary: %d\n' $((900000000 + raster * frames / 5)) >"$out-02"
printf 'thread: 3\nsummary: %d\n' $((100000000 + raster * frames * 4 / 5)) >"$out-03"
echo "BM_GameplayRenderFrame/40/0/0/iterations:$frames 5 ms"
EOF
chmod +x "$work/bin/valgrind"
for name in main cheaper broken copies; do
  printf '#!/bin/sh\nexit 0\n' >"$work/$name"
  chmod +x "$work/$name"
done
touch "$work/not-executable"

passed=0 failed=0
check() {  # name, expected status, text the output must hold ('' for none), command...
  local name="$1" status="$2" text="$3"
  shift 3
  local out rc
  out="$(PATH="$work/bin:$PATH" "$@" 2>&1)"
  rc=$?
  if [ "$rc" -ne "$status" ] || { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; }; then
    echo "FAIL $name: status $rc (expected $status); output:"
    echo "$out"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}
tool=(bash "$root/tools/render-instructions.sh")
check "one build" 0 "A: 17.00 M instructions a frame on the main thread, 125.00 M on the rasteriser's, 142.00 M in all" \
  "${tool[@]}" "$work/main" --frames 3
check "two builds" 0 "B/A: main thread 100.0%, rasteriser 80.0%, in all 82.4%" \
  "${tool[@]}" "$work/main" "$work/cheaper" --frames 4 --filter RenderFrame/5/0/1/
check "block copies told apart" 0 "A: 4.00 M of the main thread's are block copies, counted a byte at a time: 13.00 M without them" \
  "${tool[@]}" "$work/copies" --frames 3
check "block copies in one build" 0 "in all 100.0%; main thread without the block copies 76.5%" \
  "${tool[@]}" "$work/main" "$work/copies" --frames 2
check "a bench that fails" 1 "the bench fell over" "${tool[@]}" "$work/broken"
check "no build" 2 "" "${tool[@]}"
check "three builds" 2 "" "${tool[@]}" "$work/main" "$work/main" "$work/main"
check "not an executable" 2 "is not an executable" "${tool[@]}" "$work/not-executable"
check "no frames" 2 "--frames takes a whole number above 0" "${tool[@]}" "$work/main" --frames 0
check "threads not a number" 2 "--threads takes a whole number above 0" "${tool[@]}" "$work/main" --threads two
check "the autoplay run" 2 "--filter takes a RenderFrame benchmark" "${tool[@]}" "$work/main" --filter AutoplayRender
check "an unknown option" 2 "unknown option --fast" "${tool[@]}" "$work/main" --fast
check "an option without its value" 2 "" "${tool[@]}" "$work/main" --frames
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
