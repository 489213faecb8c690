#!/usr/bin/env bash
# Every C++ file of the project follows .clang-format.
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang-format >/dev/null || { apt-get update && apt-get install -y clang-format; }
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "clang-format: every file follows .clang-format"
