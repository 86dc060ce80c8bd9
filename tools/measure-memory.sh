#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the game while the built-in player plays the Gameplay scene.
# Builds the release game, plays each seed for the given number of frames in a real window (under a
# virtual X server when there is no display) or offscreen, and prints the peak of each run and the
# highest of all.
#
#   bash tools/measure-memory.sh [--seeds "1 2 3"] [--frames 1500] [--limit-mb 150] [--offscreen]
#                                [--two-cores] [--from-start]
#
# --offscreen draws into an offscreen buffer instead of a window (no X server needed). --two-cores
# runs the game as a cheap phone would: on the first two cores, with two rasteriser threads for the
# software GL driver. --from-start plays the way a player comes in instead: signed in through a deep
# link against a fresh local platform server, the login, start-up and menu scenes, PLAY, then the game
# (the frames count from the start). With --limit-mb the exit status is 1 when any run goes over the
# limit.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/platform-url.sh"
seeds="1 2 3 4 5"
frames=1500
limit=""
offscreen=""
twocores=""
fromstart=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --limit-mb) limit="$2"; shift 2 ;;
    --offscreen) offscreen="--offscreen"; shift ;;
    --two-cores) twocores=1; shift ;;
    --from-start) fromstart=1; shift ;;
    *) echo "measure-memory: unknown option $1" >&2; exit 2 ;;
  esac
done

cd "$root"
cmake --preset release >/dev/null
targets=(twofold)
[ -n "$fromstart" ] && targets+=(twofold-platform)
cmake --build --preset release -j "$(nproc)" --target "${targets[@]}" >/dev/null
game="$root/build/release/app/twofold"
platform="$root/build/release/server/twofold-platform"

work="$(mktemp -d)"
xvfb=""
server=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "$server" ] && { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
pin=()
if [ -n "$twocores" ]; then
  command -v taskset >/dev/null || { echo "measure-memory: --two-cores needs taskset (util-linux)" >&2; exit 1; }
  # The first two cores this shell may run on, from its list ("0-14" or "0,2,5-7").
  cores=()
  IFS=, read -ra spans <<<"$(taskset -cp $$ | sed 's/.*: //')"
  for span in "${spans[@]}"; do
    for ((c = ${span%-*}; c <= ${span#*-}; c++)); do cores+=("$c"); done
  done
  [ "${#cores[@]}" -ge 2 ] || { echo "measure-memory: --two-cores needs two cores to run on" >&2; exit 1; }
  pin=(env LP_NUM_THREADS=2 taskset -c "${cores[0]},${cores[1]}")
fi
if [ -z "$offscreen" ] && [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "measure-memory: no display and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  for n in $(seq 90 130); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -screen 0 1080x1920x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi

# From the start: a local platform server of its own, and a player signed in through a deep link.
start=(--scene Gameplay)
if [ -n "$fromstart" ]; then
  mkdir -p "$work/platform"
  "$platform" serve --data-dir "$work/platform" --listen 127.0.0.1:0 >"$work/serve.log" 2>&1 &
  server=$!
  url="$(wait_for_platform_url "$work/serve.log" "$server")" || { echo "measure-memory: the platform server did not start" >&2; exit 1; }
  printf '{"baseUrl":"%s","signingSecretFile":"%s"}\n' "$url" "$work/platform/signing-secret" >"$work/settings.json"
fi

highest=0
over=0
for seed in $seeds; do
  data="$work/data-$seed"
  if [ -n "$fromstart" ]; then
    "$platform" add-player "memory$seed" --coins 100 --data-dir "$work/platform" >>"$work/players.log" 2>&1
    link="$("$platform" deep-link "memory$seed" --data-dir "$work/platform" 2>>"$work/players.log" | tail -n 1)"
    start=(--settings "$work/settings.json" --deep-link "$link")
  fi
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "${pin[@]}" "$game" $offscreen "${start[@]}" --autoplay --seed "$seed" \
    --frames "$frames" --data-dir "$data" >"$work/game-$seed.log" 2>&1 &
  pid=$!
  peak=0
  while kill -0 "$pid" 2>/dev/null; do
    v="$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)"
    [ -n "$v" ] && peak="$v"
    sleep 0.2
  done
  if ! wait "$pid"; then
    echo "measure-memory: the game failed for seed $seed:" >&2
    tail -n 20 "$work/game-$seed.log" >&2
    exit 1
  fi
  if [ -n "$fromstart" ] && ! grep -q "Scene 'Gameplay' loaded" "$data/twofold.log" 2>/dev/null; then
    echo "measure-memory: seed $seed never reached the game in $frames frames" >&2
    exit 1
  fi
  mb="$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')"
  echo "seed $seed: peak resident $mb MB over $frames frames"
  [ "$peak" -gt "$highest" ] && highest="$peak"
  if [ -n "$limit" ] && [ "$peak" -gt $((limit * 1024)) ]; then over=1; fi
done
echo "highest: $(awk -v k="$highest" 'BEGIN {printf "%.1f", k / 1024}') MB"
exit "$over"
