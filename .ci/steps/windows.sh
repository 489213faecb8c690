#!/usr/bin/env bash
# The Windows executable: cross-builds lossless.exe with mingw-w64 and runs
# the end-to-end tests on it under wine, in a wine prefix of its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS

# Debian's wine64 package puts its programs in /usr/lib/wine.
find_program() {
  command -v "$1" && return
  for path in "${@/#//usr/lib/wine/}"; do
    [ -x "$path" ] && echo "$path" && return
  done
  return 0
}
find_wine() { find_program wine64; }
find_wineserver() { find_program wineserver wineserver64; }

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  command -v x86_64-w64-mingw32-g++ >/dev/null || missing+=(g++-mingw-w64-x86-64)
[ -n "$(find_wine)" ] || missing+=(wine64)
command -v cmake >/dev/null || missing+=(cmake)
command -v python3 >/dev/null || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y "${missing[@]}" ||
    { apt-get update && apt-get install -y "${missing[@]}"; }
fi
wine=$(find_wine)
wineserver=$(find_wineserver)

cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-win -j2
exe=build-win/lossless.exe

# Linked statically: only DLLs that every Windows has.
if x86_64-w64-mingw32-objdump -p "$exe" | grep -i 'DLL Name' |
    grep -viE 'DLL Name: (kernel32|msvcrt)\.dll'; then
  echo "lossless.exe needs the DLLs above" >&2
  exit 1
fi
echo "== build: $((SECONDS - start)) s"

export WINEPREFIX="$PWD/build-win/wine" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer
mkdir -p "$WINEPREFIX"
# Start the server and wine's own services now, away from the test pipes: a
# test run that started them would hand them its pipes and wait for them.
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
wine_start=$SECONDS
"$wine" wineboot --init </dev/null >/dev/null 2>&1
echo "== wine prefix: $((SECONDS - wine_start)) s"

tests_start=$SECONDS
status=0
python3 tests/e2e.py --tool "$exe" --launcher "$wine" --windows || status=1
python3 tests/e2e_windows.py --tool "$exe" --launcher "$wine" || status=1
echo "== wine tests: $((SECONDS - tests_start)) s; windows step: $((SECONDS - start)) s"
exit $status
