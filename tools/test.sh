#!/usr/bin/env bash
# Installs what is missing, builds Twofold with the address and undefined-behaviour sanitizers, and runs
# every test. Used by CI (.ci/run).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
bash tools/check-format.sh
python3 tools/check-engine-layers.py
jobs="$(nproc)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --timeout 600
