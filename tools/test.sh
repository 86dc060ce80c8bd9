#!/usr/bin/env bash
# Installs what is missing, builds Twofold with the address and undefined-behaviour sanitizers, and runs
# every test, then runs each fuzz target for a short while. Used by CI (.ci/run).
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
# Every fuzz target for a short smoke run from its seed corpus.
FUZZ_BUILD_JOBS="$jobs" bash tools/fuzz.sh "${FUZZ_SMOKE_SECONDS:-20}"
