#!/usr/bin/env bash
# One whole loop of the built-in player against a local platform server, as fast as the machine allows:
# a new player, a run left on the second stage (so the first loss offers the continue), PLAY, a loss, the
# continue after the stand-in video, a second loss, the coins kept after a video, back to the menu.
# Prints the simulated seconds, the wall seconds and their ratio.
#
#   bash tools/autoplay-loop.sh [--build DIR] [--seed N]
#   bash tools/autoplay-loop.sh --server-dir DIR --url URL ...   # against a server that already runs
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/platform-url.sh"
bin="$root/build/release"
seed=11
server_dir=""
url=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) bin="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --server-dir) server_dir="$2"; shift 2 ;;
    --url) url="$2"; shift 2 ;;
    *) echo "autoplay-loop: unknown argument $1" >&2; exit 2 ;;
  esac
done
command -v sqlite3 >/dev/null || { echo "autoplay-loop: needs the sqlite3 command (apt-get install sqlite3)" >&2; exit 1; }

work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "$server_dir" ]; then
  server_dir="$work/platform"
  mkdir -p "$server_dir"
  "$bin/server/twofold-platform" serve --data-dir "$server_dir" --listen 127.0.0.1:0 >"$work/serve.log" 2>&1 &
  server=$!
  url="$(wait_for_platform_url "$work/serve.log" "$server")" || { echo "autoplay-loop: the platform server did not start" >&2; exit 1; }
fi

player="loop$$_$RANDOM"
"$bin/server/twofold-platform" add-player "$player" --coins 100 --data-dir "$server_dir" >/dev/null
link="$("$bin/server/twofold-platform" deep-link "$player" --data-dir "$server_dir" | tail -n 1)"

game="$work/game"
mkdir -p "$game"
chmod 700 "$game"
# The store as a player leaves it on the second stage (kind 0: whole numbers).
sqlite3 "$game/store.sqlite" "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);
  INSERT INTO kv VALUES('stageNum', 0, 256), ('stage', 0, 1), ('dragHintDone', 0, 1);"
printf '{"baseUrl":"%s","signingSecretFile":"%s","ads":{"videoSeconds":2.0,"loadSeconds":0.3},"autoplay":{"runs":1}}\n' \
  "$url" "$server_dir/signing-secret" >"$work/settings.json"

start=$(date +%s.%N)
"$bin/app/twofold" --headless --unpaced --autoplay --seed "$seed" --frames 400000 --data-dir "$game" \
  --settings "$work/settings.json" --deep-link "$link"
end=$(date +%s.%N)
frames="$(sed -n 's/.*Twofold quits after \([0-9]*\) frames.*/\1/p' "$game/twofold.log" | tail -n 1)"
grep -q "Autoplay: 1 run(s) played; quitting" "$game/twofold.log" || echo "autoplay-loop: the loop did not end on the menu" >&2
awk -v f="$frames" -v s="$start" -v e="$end" \
  'BEGIN { sim = f / 60; wall = e - s; printf "simulated %.1f s (%d frames) in %.2f s of wall time: %.0f simulated s per wall s\n", sim, f, wall, sim / wall }'
