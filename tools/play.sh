#!/usr/bin/env bash
# Installs what is missing, builds Twofold, starts the local platform server on a free loopback port
# (data kept in .local/ of the checkout), creates a player on first use, and opens the game with a deep
# link for that player: the login panel shows, then the menu.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/platform-url.sh"
cd "$root"

# Before minutes of building: the game needs somewhere to show its window.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != "offscreen" ]; then
  again="xvfb-run -a -s '-screen 0 540x960x24' bash tools/play.sh"
  for arg in "$@"; do again+=" $(printf '%q' "$arg")"; done
  echo "play: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set). Run this from a desktop session, or" >&2
  echo "play: in a virtual one (the xvfb and xauth packages), from $root:" >&2
  echo "play:   $again" >&2
  exit 1
fi

bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target twofold twofold-platform

bin="$root/build/release"
state="$root/.local"
mkdir -p "$state/platform" "$state/game"
chmod 700 "$state" "$state/platform" "$state/game"

log="$state/platform/serve.log"
"$bin/server/twofold-platform" serve --data-dir "$state/platform" --listen 127.0.0.1:0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
url="$(wait_for_platform_url "$log" "$server")" || { echo "play: the platform server did not start" >&2; exit 1; }
echo "play: platform server at $url"

player="${TWOFOLD_PLAYER:-player}"
if [ ! -f "$state/platform/player-$player" ]; then
  "$bin/server/twofold-platform" add-player "$player" --coins 100 --data-dir "$state/platform" >/dev/null
  touch "$state/platform/player-$player"
  echo "play: created the player '$player' with 100 coins"
fi
link="$("$bin/server/twofold-platform" deep-link "$player" --data-dir "$state/platform" | tail -n 1)"

settings="$state/settings.json"
umask 077
printf '{"baseUrl":"%s","signingSecretFile":"%s"}\n' "$url" "$state/platform/signing-secret" >"$settings"

"$bin/app/twofold" --settings "$settings" --deep-link "$link" --data-dir "$state/game" "$@"
