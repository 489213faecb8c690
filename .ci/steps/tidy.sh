#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources under src/; any finding fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v clang-tidy >/dev/null; then
  apt-get update && apt-get install -y clang-tidy
fi

cmake -S . -B build-tidy -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF
cmake --build build-tidy -j2
clang-tidy -p build-tidy --quiet --warnings-as-errors='*' src/*/*.cpp
