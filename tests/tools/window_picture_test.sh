#!/usr/bin/env bash
# A real window under a virtual X server draws the same frames as an offscreen one: the built-in player
# with a fixed seed and frame time, one frame compared byte for byte. On screen the window's buffer is
# asked to keep each frame and only what changed is drawn into it; the log says whether it was kept.
# Without EGL the game falls back to GLX, whose buffer keeps nothing: the frame is kept in a copy, and
# comes out the same.
#   bash window_picture_test.sh path/to/twofold
set -uo pipefail
game="$1"
if ! command -v xvfb-run >/dev/null; then
  echo "window_picture_test: no xvfb-run here (apt-get install xvfb)" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frame=700
args=(--unpaced --scene Gameplay --autoplay --seed 3 --dt 0.0166667 --frames $((frame + 1)) --screenshot-frame "$frame")
mkdir -p "$work/offscreen" "$work/window" "$work/glx"
fail=0
SDL_AUDIODRIVER=dummy "$game" --offscreen "${args[@]}" --screenshot "$work/offscreen.png" --data-dir "$work/offscreen" \
  >"$work/offscreen.out" 2>&1 || { echo "the offscreen run failed:"; cat "$work/offscreen.out"; fail=1; }
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 540x960x24' env -u SDL_VIDEODRIVER "$game" "${args[@]}" \
  --screenshot "$work/window.png" --data-dir "$work/window" \
  >"$work/window.out" 2>&1 || { echo "the windowed run failed:"; cat "$work/window.out"; fail=1; }
SDL_AUDIODRIVER=dummy __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl.json xvfb-run -a -s '-screen 0 540x960x24' \
  env -u SDL_VIDEODRIVER "$game" "${args[@]}" --screenshot "$work/glx.png" --data-dir "$work/glx" \
  >"$work/glx.out" 2>&1 || { echo "the windowed run without EGL failed:"; cat "$work/glx.out"; fail=1; }
if [ "$fail" -eq 0 ]; then
  grep -q "on screen pixels 540x960.*its buffer keeps each frame" "$work/window/twofold.log" ||
    { echo "the window's buffer was not kept; the log says:"; grep "Window " "$work/window/twofold.log"; fail=1; }
  cmp -s "$work/offscreen.png" "$work/window.png" ||
    { echo "frame $frame in a window differs from the offscreen one"; fail=1; }
  grep -q "trying GLX" "$work/glx/twofold.log" && grep -q "its buffer does not keep frames" "$work/glx/twofold.log" ||
    { echo "without EGL the window did not fall back to GLX and a copy; the log says:"; grep "Window \|EGL" "$work/glx/twofold.log"; fail=1; }
  cmp -s "$work/offscreen.png" "$work/glx.png" ||
    { echo "frame $frame in a GLX window differs from the offscreen one"; fail=1; }
fi
[ "$fail" -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$fail"
