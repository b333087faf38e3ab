#!/usr/bin/env bash
# Installs what is missing, checks the formatting and clang-tidy's findings,
# builds and runs every test twice: the default preset (warnings as errors),
# then the sanitizer preset (AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh
# clang-tidy reads the compile database that configuring the default preset writes.
cmake --preset default >/dev/null
python3 scripts/check-tidy.py build-tests

jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
  local preset=$1
  echo "== Building preset $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== Testing preset $preset"
  ctest --preset "$preset" -j"$jobs"
}

run_suite default
run_suite sanitize
