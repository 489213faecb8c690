#!/usr/bin/env bash
# The Debian package: builds it with cpack from a fresh build folder, checks
# its manual pages, installs it with dpkg, runs both programs from /usr/bin on
# the installed examples, finds the manual page with man, and removes it
# again, leaving the machine's packages as they were.
set -euo pipefail
cd "$(dirname "$0")/../.."

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v python3 >/dev/null || missing+=(python3)
command -v man >/dev/null || missing+=(man-db)
command -v mandoc >/dev/null || missing+=(mandoc)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update && apt-get install -y "${missing[@]}"
fi

# The package's state in dpkg's database: empty when it has none.
package_state() {
  dpkg-query -W -f='${Status}\n' lossless 2>/dev/null | grep -v 'not-installed' || true
}
if [ -n "$(package_state)" ]; then
  echo "deb: a package named lossless is on this machine already; left alone" >&2
  exit 1
fi

build="build-deb"
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build" -j2
(cd "$build" && cpack -G DEB)
debs=("$build"/lossless_*.deb)
deb=${debs[0]}

echo "== $deb: $(stat -c %s "$deb") bytes"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

programs=(lossless)
[ -e "$build/lossless-explain" ] && programs+=(lossless-explain)
[ -e "$build/lossless-normalize" ] && programs+=(lossless-normalize)
[ -e "$build/lossless-exercise" ] && programs+=(lossless-exercise)
[ -e "$build/lossless-check" ] && programs+=(lossless-check)

failed=0
fail() {
  echo "deb: $*" >&2
  failed=1
}

# A static build needs nothing from the machine: no shared library, no
# dependency.
if grep -q '^LOSSLESS_STATIC:BOOL=ON' "$build/CMakeCache.txt"; then
  for program in "${programs[@]}"; do
    readelf -d "$build/$program" | grep -q NEEDED && fail "$program is not linked statically"
  done
  [ -z "$(dpkg-deb --field "$deb" Depends)" ] || fail "a static build depends on packages"
fi

for program in "${programs[@]}"; do
  page=$build/man/$program.1
  warnings=$( { groff -man -Tutf8 -ww -z "$page"; mandoc -Tlint "$page"; } 2>&1) || true
  [ -z "$warnings" ] || fail "$page: $warnings"
done

work=$(mktemp -d)
installed=
# Runs dpkg, waiting while an apt or dpkg of another job holds its lock.
dpkg_waiting() {
  local tries=0
  until dpkg "$@" 2>"$work/dpkg.err"; do
    if grep -q 'is locked\|lock was locked' "$work/dpkg.err" && [ $((tries += 1)) -lt 120 ]; then
      sleep 5
      continue
    fi
    cat "$work/dpkg.err" >&2
    return 1
  done
  cat "$work/dpkg.err" >&2
}
cleanup() {
  if [ -n "$installed" ]; then
    dpkg_waiting -r lossless || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Docker's Debian images leave manual pages out of every package installed;
# this one's are part of what is tested.
installed=1
dpkg_waiting --path-include='/usr/share/man/man1/lossless*' \
  --path-include='/usr/share/doc/lossless/*' -i "$deb"

examples=/usr/share/doc/lossless/examples
lossless_verdict=---------------vesztesegmentes-----------------
not_lossless_verdict=---------------nem\ vesztesegmentes-----------------
for pair in "lossless.txt:$lossless_verdict" "not_lossless.txt:$not_lossless_verdict"; do
  example=${pair%%:*}
  verdict=${pair#*:}
  status=0
  /usr/bin/lossless "$examples/$example" "$work/out.txt" >"$work/console.txt" || status=$?
  # The examples end with a line end: their lines, one empty line for it,
  # the empty line before the verdict, the verdict.
  { cat "$examples/$example"; printf '\n\n%s\n' "$verdict"; } >"$work/expected.txt"
  if [ "$status" -ne 0 ] || [ -s "$work/console.txt" ] ||
      ! cmp -s "$work/out.txt" "$work/expected.txt"; then
    fail "lossless $example: status $status, console and output:"
    cat "$work/console.txt" "$work/out.txt"
  else
    echo "deb: /usr/bin/lossless $example: $verdict"
  fi
done

if [[ " ${programs[*]} " == *" lossless-explain "* ]]; then
  version=$(/usr/bin/lossless-explain --version)
  [[ $version == *"$(dpkg-deb --field "$deb" Version | cut -d- -f1)"* ]] ||
    fail "lossless-explain --version prints $version"
  for pair in lossless.txt:True not_lossless.txt:False; do
    example=${pair%%:*}
    /usr/bin/lossless-explain --format json "$examples/$example" >"$work/explain.json" ||
      fail "lossless-explain $example: status $?"
    verdict=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["lossless"])' \
      "$work/explain.json") || verdict=unreadable
    [ "$verdict" = "${pair#*:}" ] || fail "lossless-explain $example: lossless is $verdict"
    echo "deb: /usr/bin/lossless-explain --format json $example: lossless $verdict"
  done
  /usr/bin/lossless-explain --output "$work/explain.txt" "$examples/lossless.txt" ||
    fail "lossless-explain --output: status $?"
  head -n 5 "$work/explain.txt"
fi

if [[ " ${programs[*]} " == *" lossless-normalize "* ]]; then
  # The round trip of the README: the BCNF decomposition is lossless.
  /usr/bin/lossless-normalize --to bcnf "$examples/textbook_lossless.txt" >"$work/dec.txt" ||
    fail "lossless-normalize: status $?"
  /usr/bin/lossless "$work/dec.txt" "$work/dec-out.txt" || fail "lossless on the decomposition: status $?"
  [ "$(tail -n 1 "$work/dec-out.txt")" = "---------------vesztesegmentes-----------------" ] ||
    fail "the BCNF decomposition is not lossless"
  echo "deb: /usr/bin/lossless-normalize --to bcnf textbook_lossless.txt: lossless"
fi

if [[ " ${programs[*]} " == *" lossless-exercise "* ]]; then
  # The seed's exercises are those of the end-to-end fixture, built apart.
  fixture=tests/e2e/exercise/json_words
  mapfile -t exercise_args <"$fixture/args"
  /usr/bin/lossless-exercise "${exercise_args[@]}" >"$work/exercise.json" ||
    fail "lossless-exercise: status $?"
  cmp -s "$work/exercise.json" "$fixture/stdout" ||
    fail "lossless-exercise ${exercise_args[*]}: not the exercises of $fixture"
  echo "deb: /usr/bin/lossless-exercise ${exercise_args[*]}: the fixture's exercises"
fi

if [[ " ${programs[*]} " == *" lossless-check "* ]]; then
  # The worked example of the README: the right answer is right throughout.
  /usr/bin/lossless-check --format csv "$examples/textbook_lossless.txt" \
    "$examples/check/right.answer" >"$work/grades.csv" || fail "lossless-check: status $?"
  grep -q '^right.answer,\(right,\)*15,15,0$' "$work/grades.csv" ||
    fail "lossless-check: the right answer is not right throughout: $(cat "$work/grades.csv")"
  echo "deb: /usr/bin/lossless-check right.answer: 15 of 15 right"
fi

for program in "${programs[@]}"; do
  page=$(man -w "$program") || fail "man -w $program finds nothing"
  echo "deb: man -w $program: $page"
done
MANWIDTH=80 man lossless >"$work/man.txt" 2>&1 || fail "man lossless: status $?"
head -n 12 "$work/man.txt"

installed=
dpkg_waiting -r lossless
[ -z "$(package_state)" ] || fail "dpkg still knows lossless after dpkg -r: $(package_state)"
for path in /usr/bin/lossless /usr/bin/lossless-explain /usr/bin/lossless-normalize \
    /usr/bin/lossless-exercise /usr/bin/lossless-check /usr/share/doc/lossless \
    /usr/share/man/man1/lossless.1.gz /usr/share/man/man1/lossless-explain.1.gz \
    /usr/share/man/man1/lossless-normalize.1.gz /usr/share/man/man1/lossless-exercise.1.gz \
    /usr/share/man/man1/lossless-check.1.gz; do
  [ ! -e "$path" ] || fail "$path is left after dpkg -r"
done

[ "$failed" -eq 0 ] && echo "deb: ok"
exit "$failed"
