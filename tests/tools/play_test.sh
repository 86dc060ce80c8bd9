#!/usr/bin/env bash
# tools/play.sh without a display: it stops at once, before installing or building anything, and prints
# the exact line that runs it in a virtual display, with the arguments it was given.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT
for tool in cmake apt-get dpkg-query; do
  printf '#!/bin/sh\ntouch "%s/ran-%s"\nexit 0\n' "$stubs" "$tool" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done
out="$(cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER PATH="$stubs:$PATH" \
  bash tools/play.sh --autoplay --seed 3 "two words" 2>&1)"
rc=$?
fail=0
[ "$rc" -eq 1 ] || { echo "expected exit status 1, got $rc"; fail=1; }
expected="play:   xvfb-run -a -s '-screen 0 540x960x24' bash tools/play.sh --autoplay --seed 3 two\\ words"
grep -qxF -- "$expected" <<<"$out" || { echo "the xvfb-run line is missing; output was:"; echo "$out"; fail=1; }
for tool in cmake apt-get dpkg-query; do
  [ ! -e "$stubs/ran-$tool" ] || { echo "$tool ran before the display check"; fail=1; }
done
[ "$fail" -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$fail"
