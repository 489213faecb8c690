#!/usr/bin/env bash
# The Windows executable: cross-builds lossless.exe with mingw-w64 and runs
# the end-to-end tests on it under wine, in a wine prefix of its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS

# shellcheck source=.ci/lib/wine.sh
. .ci/lib/wine.sh
install_windows_tools

cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-win -j2
exe=build-win/lossless.exe

# Linked statically: only DLLs that every Windows has.
check_system_dlls_only "$exe"
echo "== build: $((SECONDS - start)) s"

trap stop_wine EXIT
wine_start=$SECONDS
start_wine "$PWD/build-win/wine"
echo "== wine prefix: $((SECONDS - wine_start)) s"

tests_start=$SECONDS
status=0
python3 tests/e2e.py --tool "$exe" --launcher "$wine" --windows || status=1
python3 tests/e2e_windows.py --tool "$exe" --launcher "$wine" || status=1
echo "== wine tests: $((SECONDS - tests_start)) s; windows step: $((SECONDS - start)) s"
exit $status
