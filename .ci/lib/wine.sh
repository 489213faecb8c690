# shellcheck shell=bash
# Shell functions of the steps that build Windows programs with mingw-w64 and
# run them under wine. Source it from a step run in the project's top folder.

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

# Installs mingw-w64, wine, cmake and python3 when missing; sets $wine and
# $wineserver.
install_windows_tools() {
  local missing=()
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
}

# Fails when a Windows program needs a DLL beyond those every Windows has.
check_system_dlls_only() {
  local exe=$1
  if x86_64-w64-mingw32-objdump -p "$exe" | grep -i 'DLL Name' |
      grep -viE 'DLL Name: (kernel32|msvcrt)\.dll'; then
    echo "$exe needs the DLLs above" >&2
    return 1
  fi
}

# Starts a wine prefix of its own in folder $1, with the server and wine's
# own services started now, away from the test pipes: a test run that started
# them would hand them its pipes and wait for them. Call stop_wine at exit.
start_wine() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEARCH=win64
  export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p
  wine_started=1
  "$wine" wineboot --init </dev/null >/dev/null 2>&1
}

stop_wine() {
  if [ -n "${wine_started:-}" ]; then
    "$wineserver" -k 2>/dev/null || true
  fi
}
