#!/usr/bin/env bash
# Runs the tool under valgrind memcheck on a few inputs: no memory error and
# no heap block left at exit, whether the run ends with a verdict or a message.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v valgrind >/dev/null; then
  apt-get update && apt-get install -y valgrind
fi

cmake -S . -B build-vg -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF
cmake --build build-vg -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'A\nB\nA,B\nC\n\nA->C\nB->C\n' >"$work/non_settling.txt"
printf 'A,B\r\nB,C\r\n\r\nB->C' >"$work/crlf_no_line_end.txt"
printf 'A,B\nB,C\n\nB->C\nC->Z\n' >"$work/unknown_name.txt"
# A byte order mark, and control bytes quoted in the message.
printf '\357\273\277A,B\n\nA->B\033[2J\n' >"$work/mark_and_control_bytes.txt"
# 100,000 schema lines of one new name each: too large a tableau.
seq -f 'n%g' 0 99999 >"$work/huge_tableau.txt"
echo >>"$work/huge_tableau.txt"

failed=0
# Runs the tool under memcheck and checks its exit status.
check() {
  local expected=$1
  shift
  local status=0
  valgrind -q --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
    --error-exitcode=99 build-vg/lossless "$@" \
    >"$work/console.txt" 2>"$work/valgrind.txt" || status=$?
  if [ "$status" -ne "$expected" ] || [ -s "$work/valgrind.txt" ]; then
    echo "valgrind: lossless $* -> status $status, expected $expected"
    cat "$work/valgrind.txt" "$work/console.txt"
    failed=1
  else
    echo "valgrind: lossless $* -> status $status, clean"
  fi
}

check 0 examples/lossless.txt "$work/out.txt"
check 0 examples/not_lossless.txt "$work/out.txt"
check 0 "$work/non_settling.txt" "$work/out.txt"
check 0 "$work/crlf_no_line_end.txt" "$work/out.txt"
check 1 "$work/unknown_name.txt" "$work/out.txt"
check 1 "$work/mark_and_control_bytes.txt" "$work/out.txt"
check 1 /proc/self/mem "$work/out.txt"
check 1 "$work/huge_tableau.txt" "$work/out.txt"
check 1 "$work/missing.txt" "$work/out.txt"
check 1 examples/lossless.txt
exit "$failed"
