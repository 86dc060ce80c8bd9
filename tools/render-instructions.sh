#!/usr/bin/env bash
# Counts the instructions a frame of the Gameplay render benchmark takes, on the main thread and on the
# software rasteriser's threads, by running it under valgrind's callgrind. Counts do not drift with the
# machine's speed: the rasteriser's repeat to the last digit, the main thread's within about 5%. So two
# builds can be told apart by a few percent where their frame times cannot.
# Each build runs twice, timing N and 2N frames; the difference is N frames without the start-up.
# Each build's second line gives the main thread's count without the C library's block copies (see
# below). With two builds, the last line gives B's counts as a share of A's.
#
#   bash tools/render-instructions.sh BENCH_A [BENCH_B] [--filter RenderFrame/40/0/0/] [--frames 20]
#                                     [--threads 2]
#
# BENCH_A and BENCH_B are gameplay_render_bench executables (copy one aside before building the other).
# --filter picks one RenderFrame benchmark (the autoplay run has no frame count to set); --frames the N
# above; --threads the rasteriser's threads (LP_NUM_THREADS). All runs go at once, one core each, and
# take a few minutes: the simulator runs some fifty times slower than the machine.
set -euo pipefail
usage() {
  sed -n '2,16p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
benches=()
filter='RenderFrame/40/0/0/'
frames=20
threads=2
while [ $# -gt 0 ]; do
  case "$1" in
    --filter) [ $# -ge 2 ] || usage; filter="$2"; shift 2 ;;
    --frames) [ $# -ge 2 ] || usage; frames="$2"; shift 2 ;;
    --threads) [ $# -ge 2 ] || usage; threads="$2"; shift 2 ;;
    --help | -h) usage ;;
    -*) echo "render-instructions: unknown option $1" >&2; usage ;;
    *) benches+=("$1"); shift ;;
  esac
done
[ "${#benches[@]}" -ge 1 ] && [ "${#benches[@]}" -le 2 ] || usage
for bench in "${benches[@]}"; do
  [ -x "$bench" ] || { echo "render-instructions: $bench is not an executable" >&2; exit 2; }
done
[[ "$frames" =~ ^[1-9][0-9]*$ ]] || { echo "render-instructions: --frames takes a whole number above 0" >&2; exit 2; }
[[ "$threads" =~ ^[1-9][0-9]*$ ]] || { echo "render-instructions: --threads takes a whole number above 0" >&2; exit 2; }
[[ "$filter" == RenderFrame* ]] || { echo "render-instructions: --filter takes a RenderFrame benchmark" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "render-instructions: needs valgrind (apt-get install valgrind)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The driver keeps the programs it builds in a cache on disk. A run that found some there would build
# less at the start than one that did not, so the cache is off: every run builds the same.
run() {
  local bench="$1" name="$2" n="$3" dir="$work/$2.$3"
  mkdir -p "$dir"
  if ! MESA_SHADER_CACHE_DISABLE=true RENDER_BENCH_FRAMES="$n" LP_NUM_THREADS="$threads" \
    valgrind --tool=callgrind --smc-check=all-non-file --separate-threads=yes \
    --callgrind-out-file="$dir/out.%p" "$bench" --benchmark_filter="$filter" >"$dir/log" 2>&1; then
    echo "render-instructions: $bench failed under valgrind; its output:" >&2
    tail -n 20 "$dir/log" >&2
    return 1
  fi
  grep -q '^BM_' "$dir/log" || { echo "render-instructions: '$filter' matched no benchmark of $bench" >&2; return 1; }
}
pids=()
for i in "${!benches[@]}"; do
  name="$([ "$i" -eq 0 ] && echo A || echo B)"
  run "${benches[$i]}" "$name" "$frames" &
  pids+=($!)
  run "${benches[$i]}" "$name" "$((frames * 2))" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] || exit 1

# Thread 1 is the main thread; the others are the rasteriser's (and nothing else that counts). The C
# library's block copies on the main thread are also summed apart: the driver copies a block of some
# 33 KB of its pixel-stage state for each draw whose uniforms changed, and the simulator counts such a
# copy a byte at a time, as many instructions as bytes, where the processor takes it in a few hundred
# cycles. A change that adds draws shows as more main-thread work than it costs.
python3 - "$work" "$frames" "${#benches[@]}" <<'EOF'
import glob, re, sys

work, frames, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
block_copy = re.compile(r"__mem(cpy|move)_")  # glibc's copies, as __memcpy_avx_unaligned_erms
name_entry = re.compile(r"c?fn=(?:\((\d+)\))? ?(.*)")


def copies_in(f):
    """The cost of the block copies' own lines in the rest of a callgrind file (names compressed or not)."""
    names, current, after_call, total = {}, "", False, 0
    for line in f:
        if line.startswith(("fn=", "cfn=")):
            key, name = name_entry.match(line.rstrip("\n")).groups()
            if key is not None and name:
                names[key] = name
            if line.startswith("fn="):
                current = name if key is None else names.get(key, "")
        elif line.startswith("calls="):
            after_call = True  # the next cost line is what the call cost in all, the callee's
        elif line[:1].isdigit() or line[:1] in "+-*":
            if after_call:
                after_call = False
            elif block_copy.search(current):
                fields = line.split()
                total += int(fields[1]) if len(fields) > 1 else 0
    return total


def totals(run):
    main = others = copies = 0
    for path in glob.glob(f"{work}/{run}/out.*"):
        thread = total = None
        with open(path) as f:
            for line in f:
                if line.startswith("thread:"):
                    thread = int(line.split()[1])
                elif line.startswith("summary:"):
                    total = int(line.split()[1])
                    if thread == 1:
                        copies += copies_in(f)
                    break
        if total is None:
            continue  # the file of the process as a whole stays empty when each thread has its own
        if thread == 1:
            main += total
        else:
            others += total
    if main == 0:
        sys.exit(f"render-instructions: no count of the main thread in {work}/{run}")
    return main, others, copies

figures = {}
for name in "AB"[:count]:
    m1, r1, c1 = totals(f"{name}.{frames}")
    m2, r2, c2 = totals(f"{name}.{frames * 2}")
    main, raster, copied = (m2 - m1) / frames / 1e6, (r2 - r1) / frames / 1e6, (c2 - c1) / frames / 1e6
    figures[name] = (main, raster, main + raster, main - copied)
    print(f"{name}: {main:.2f} M instructions a frame on the main thread, {raster:.2f} M on the rasteriser's, "
          f"{main + raster:.2f} M in all")
    print(f"{name}: {copied:.2f} M of the main thread's are block copies, counted a byte at a time: "
          f"{main - copied:.2f} M without them")
if count == 2:
    a, b = figures["A"], figures["B"]
    share = [f"{100 * y / x:.1f}%" if x > 0 else "n/a" for x, y in zip(a, b)]
    print(f"B/A: main thread {share[0]}, rasteriser {share[1]}, in all {share[2]}; "
          f"main thread without the block copies {share[3]}")
EOF
