#!/usr/bin/env bash
# Fails when a C++ source or header in the tree differs from .clang-format.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
git ls-files -- '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror
echo "format: clean"
