#!/usr/bin/env bash
# The Windows archive: builds the web page with emscripten, cross-builds the
# programs with mingw-w64 in a fresh build folder, makes
# lossless-VERSION-win64.zip with cpack, checks what it holds, unpacks it and
# runs both programs from it under wine on the bundled examples.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS

# shellcheck source=.ci/lib/wine.sh
. .ci/lib/wine.sh
install_windows_tools

work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT

web_option=()
if [ -f web/CMakeLists.txt ]; then
  # emscripten, and Node.js and npm for the editor's packages (npm ci).
  missing=()
  command -v emcmake >/dev/null || missing+=(emscripten)
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update && apt-get install -y "${missing[@]}"
  fi
  # The page's own build folder, as web.sh and the README use it: after
  # web.sh this build has nothing left to do.
  emcmake cmake -S . -B build-web
  cmake --build build-web -j2
  web_option=(-DLOSSLESS_WEB_DIR="$PWD/build-web/web")
  echo "== web page: $((SECONDS - start)) s"
fi

build="build-zip"
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${web_option[@]}"
cmake --build "$build" -j2
(cd "$build" && cpack -G ZIP)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$build/lossless-$version-win64.zip
top=lossless-$version-win64
echo "== $zip: $(stat -c %s "$zip") bytes; build: $((SECONDS - start)) s"
python3 -m zipfile -l "$zip"

programs=(lossless.exe)
[ -e "$build/lossless-explain.exe" ] && programs+=(lossless-explain.exe)
[ -e "$build/lossless-exercise.exe" ] && programs+=(lossless-exercise.exe)
[ -e "$build/lossless-check.exe" ] && programs+=(lossless-check.exe)
expected=("${programs[@]}" README.txt LICENSE.txt THIRD-PARTY.txt examples/lossless.txt
  examples/not_lossless.txt)
[ -e "$build/lossless-check.exe" ] && expected+=(examples/check/right.answer)
[ ${#web_option[@]} -gt 0 ] && expected+=(web/index.html)
for page in docs/*.md; do
  [ -e "$page" ] && expected+=("${page%.md}.txt")
done

# One top folder holding every expected file; the texts with CR LF line ends
# only.
python3 - "$zip" "$top" "${expected[@]}" <<'EOF'
import sys, zipfile
path, top, expected = sys.argv[1], sys.argv[2], sys.argv[3:]
archive = zipfile.ZipFile(path)
names = archive.namelist()
faults = [f"{name}: outside {top}/" for name in names if not name.startswith(top + "/")]
faults += [f"{top}/{name}: missing" for name in expected if f"{top}/{name}" not in names]
for name in names:
    if name.endswith(".txt"):
        text = archive.read(name)
        if text.count(b"\n") != text.count(b"\r\n") or b"\r\n" not in text:
            faults.append(f"{name}: not CR LF line ends")
for fault in faults:
    print("zip:", fault)
sys.exit(1 if faults else 0)
EOF

python3 -m zipfile -e "$zip" "$work"
folder=$work/$top
for program in "${programs[@]}"; do
  check_system_dlls_only "$folder/$program"
done

start_wine "$PWD/$build/wine"
failed=0
fail() {
  echo "zip: $*" >&2
  failed=1
}

# Every run from the unpacked folder, with Windows paths relative to it.
repository=$PWD
cd "$folder"
lossless_verdict=---------------vesztesegmentes-----------------
not_lossless_verdict=---------------nem\ vesztesegmentes-----------------
for pair in "lossless.txt:$lossless_verdict" "not_lossless.txt:$not_lossless_verdict"; do
  example=${pair%%:*}
  verdict=${pair#*:}
  status=0
  "$wine" lossless.exe "examples\\$example" out.txt >"$work/console.txt" </dev/null || status=$?
  # Text mode: the example's CR LF lines, one empty line for its last line
  # end, the empty line before the verdict, the verdict.
  { cat "examples/$example"; printf '\r\n\r\n%s\r\n' "$verdict"; } >"$work/expected.txt"
  if [ "$status" -ne 0 ] || [ -s "$work/console.txt" ] || ! cmp -s out.txt "$work/expected.txt"; then
    fail "lossless.exe $example: status $status, console and output:"
    cat -A "$work/console.txt" out.txt
  else
    echo "zip: wine lossless.exe examples\\$example: $verdict"
  fi
  rm -f out.txt
done

if [[ " ${programs[*]} " == *" lossless-explain.exe "* ]]; then
  printed=$("$wine" lossless-explain.exe --version </dev/null) || fail "lossless-explain.exe --version: status $?"
  [[ $printed == *"$version"* ]] || fail "lossless-explain.exe --version prints $printed"
  echo "zip: wine lossless-explain.exe --version: $printed"
  for pair in lossless.txt:True not_lossless.txt:False; do
    example=${pair%%:*}
    "$wine" lossless-explain.exe --format json "examples\\$example" >"$work/explain.json" </dev/null ||
      fail "lossless-explain.exe $example: status $?"
    verdict=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["lossless"])' \
      "$work/explain.json") || verdict=unreadable
    [ "$verdict" = "${pair#*:}" ] || fail "lossless-explain.exe $example: lossless is $verdict"
    echo "zip: wine lossless-explain.exe --format json examples\\$example: lossless $verdict"
  done
fi
if [[ " ${programs[*]} " == *" lossless-exercise.exe "* ]]; then
  # The same seed, the same exercises as on Linux: those of the end-to-end
  # fixture (line ends aside).
  fixture=$repository/tests/e2e/exercise/json_words
  mapfile -t exercise_args <"$fixture/args"
  "$wine" lossless-exercise.exe "${exercise_args[@]}" >"$work/exercise.json" </dev/null ||
    fail "lossless-exercise.exe: status $?"
  if tr -d '\r' <"$work/exercise.json" | cmp -s - "$fixture/stdout"; then
    echo "zip: wine lossless-exercise.exe ${exercise_args[*]}: the fixture's exercises"
  else
    fail "lossless-exercise.exe ${exercise_args[*]}: not the exercises of $fixture"
  fi
fi
if [[ " ${programs[*]} " == *" lossless-check.exe "* ]]; then
  # The worked example, from the unpacked folder: the right answer is right
  # throughout.
  "$wine" lossless-check.exe --format csv "examples\\textbook_lossless.txt" \
    "examples\\check\\right.answer" >"$work/grades.csv" </dev/null ||
    fail "lossless-check.exe: status $?"
  tr -d '\r' <"$work/grades.csv" | grep -q '^right.answer,\(right,\)*15,15,0$' ||
    fail "lossless-check.exe: the right answer is not right throughout: $(cat "$work/grades.csv")"
  echo "zip: wine lossless-check.exe examples\\check\\right.answer: 15 of 15 right"
fi
cd - >/dev/null

echo "== zip step: $((SECONDS - start)) s"
[ "$failed" -eq 0 ] && echo "zip: ok"
exit "$failed"
