#!/usr/bin/env bash
# Kills a headless autoplay run of the game with SIGKILL at random moments, TRIALS times (default 100),
# on one data folder, and checks after every kill:
#  - the key-value store passes `PRAGMA integrity_check`;
#  - the next start restores the board the kill left (a kill mid-run leaves a non-empty saved board,
#    and the start logs "Restored the saved board: N cubes" with the same N);
#  - that start logs no error.
# Each start continues the run the previous kill interrupted. Prints one line per trial and a summary;
# fails when any check fails.
#   tools/kill9.sh [TRIALS] [--game PATH] [--keep]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
trials="${1:-100}"
shift || true
game="$root/build/release/app/twofold"
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "kill9: unknown option $1" >&2; exit 2 ;;
  esac
done
command -v sqlite3 >/dev/null || { echo "kill9: needs the sqlite3 command (package sqlite3)" >&2; exit 2; }
if [ ! -x "$game" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j 4 --target twofold
fi

data="$(mktemp -d /tmp/twofold-kill9.XXXXXX)"
[ "$keep" -eq 1 ] || trap 'rm -rf "$data"' EXIT
store="$data/store.sqlite"
log="$data/twofold.log"

# Cubes in the saved board; 0 when there is none.
saved_cubes() {
  [ -f "$store" ] || { echo 0; return; }
  local text
  text="$(sqlite3 -readonly "$store" "SELECT value FROM kv WHERE key='cubes'" 2>/dev/null || true)"
  { grep -o '"number":' <<<"$text" || true; } | wc -l
}

ok=0; corrupt=0; lost_board=0; errors=0; restored=0; empty=0
for trial in $(seq 1 "$trials"); do
  expected="$(saved_cubes)"
  before=0
  [ -f "$log" ] && before="$(wc -l <"$log")"
  # A random moment between 0.3 s and 6 s of play (60 frames a second, paced as on a device).
  delay="$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.2f", 0.3 + rand() * 5.7 }')"
  "$game" --headless --autoplay --scene Gameplay --data-dir "$data" --seed "$trial" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  problems=""
  integrity="$(sqlite3 "$store" "PRAGMA integrity_check" 2>&1 || true)"
  if [ "$integrity" != "ok" ]; then problems+=" integrity:$integrity"; corrupt=$((corrupt + 1)); fi
  new_lines="$(tail -n +"$((before + 1))" "$log" 2>/dev/null || true)"
  if [ "$expected" -gt 0 ]; then
    if grep -q "Restored the saved board: $expected cubes" <<<"$new_lines"; then
      restored=$((restored + 1))
    else
      problems+=" board-of-$expected-not-restored"
      lost_board=$((lost_board + 1))
    fi
  else
    empty=$((empty + 1))
  fi
  if grep -q '\] \[error\] ' <<<"$new_lines"; then
    problems+=" error-logged:$(grep -m1 '\] \[error\] ' <<<"$new_lines" | cut -c1-160)"
    errors=$((errors + 1))
  fi
  left="$(saved_cubes)"
  if [ -z "$problems" ]; then
    ok=$((ok + 1))
    echo "trial $trial: killed after ${delay} s; start restored $expected cubes; the kill left $left"
  else
    echo "trial $trial: killed after ${delay} s; FAILED:$problems"
  fi
done

echo "kill9: $trials trials, $ok clean; starts that restored a mid-run board: $restored, starts with no board to restore: $empty;" \
     "corrupt stores: $corrupt, boards not restored: $lost_board, starts that logged an error: $errors"
[ "$ok" -eq "$trials" ]
