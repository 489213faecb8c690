#!/usr/bin/env bash
# Runs lossless-explain (every --show part, --closure, the summary) and
# lossless-normalize (3NF, BCNF) on gen_input.py's hostile inputs of up to
# 1 MB, in text and JSON (and the other formats with HOSTILE_FORMATS), and
# prints one table line per run: seconds, peak RSS, output bytes, status.
# Every run must end within 10 s and 2 GiB of memory, its output within 100
# times the input plus 10 MiB (else refused); runs are stopped at 60 s and
# 8 GiB.
#
#   bench/hostile.sh [BUILD_DIR]      (default: build-bench-compare)
#   HOSTILE_ONLY="padding long_steps" bench/hostile.sh   (those inputs alone)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench-compare}")
work=$build/hostile
formats=${HOSTILE_FORMATS:-text json}
mkdir -p "$work"

for tool in /usr/bin/time python3 cmake timeout; do
  command -v "$tool" >/dev/null || { echo "hostile.sh: $tool is missing" >&2; exit 1; }
done
# A build directory that exists is built as it is configured.
[[ -f $build/CMakeCache.txt ]] ||
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target lossless-explain lossless-normalize >/dev/null

# input, the explain runs (--show list, a --closure name, or NAME*N for
# the same --closure N times), the targets
cases=(
  "preservation|preservation|"
  "pairs|preservation|"
  "cover|cover|"
  "closure|closure:A0|"
  "keys|keys,normal-forms|"
  "synthesis|keys,normal-forms,preservation|3nf bcnf"
  "bcnf|all|3nf bcnf"
  "control|all|3nf bcnf"
  "padding|chase|"
  "long_steps|preservation|"
  "long_closures|cover|"
  "closure|closure:A0*1000|"
  "schemas|summary|3nf"
  "schemas|normal-forms,preservation,keys,cover|"
)

run() {  # name, then the command; prints a table line
  local name=$1
  shift
  local status=0
  (ulimit -v 8388608; /usr/bin/time -f '%e %M' -o "$work/time.txt" timeout 60 "$@" 2>"$work/err.txt" |
    wc -c >"$work/size.txt") || status=$?
  [[ $status -ne 0 ]] || status=$(grep -q . "$work/err.txt" && echo 1 || echo 0)
  read -r secs kb < <(tail -n1 "$work/time.txt")
  local bytes
  bytes=$(cat "$work/size.txt")
  local met=met
  if (( $(echo "$secs > 10" | bc) )) || (( kb > 2097152 )) ||
    (( bytes > 100 * $(stat -c %s "$input") + 10485760 )); then met=MISSED; fi
  local said
  said=$(head -c 150 "$work/err.txt" | tr -d '\n' | LC_ALL=C tr -c '[:print:]' '?')
  printf '| %s | %s | %.0f | %s | %s | %s | %s |\n' "$name" "$secs" "$((kb / 1024))" \
    "$bytes" "$met" "$status" "$said"
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| run | s | peak RSS MiB | output bytes | within 10 s, 2 GiB, 100 x input + 10 MiB | status | standard error |"
echo "|---|---|---|---|---|---|---|"
for entry in "${cases[@]}"; do
  IFS='|' read -r kind show targets <<<"$entry"
  [[ -z ${HOSTILE_ONLY:-} || " $HOSTILE_ONLY " == *" $kind "* ]] || continue
  input=$work/$kind.txt
  python3 "$root/bench/gen_input.py" hostile "$kind" 1048576 -o "$input"
  for format in $formats; do
    if [[ $show == summary ]]; then
      # The summary computes every part; one run of it, whatever the formats.
      [[ $format == "${formats%% *}" ]] &&
        run "$kind explain --format summary" "$build/lossless-explain" --format summary "$input"
    elif [[ $show == closure:*\** ]]; then
      closure=${show#closure:}
      asked=()
      for ((i = 0; i < ${closure#*\*}; ++i)); do asked+=(--closure "${closure%\**}"); done
      run "$kind explain ${closure#*\*} x --closure ${closure%\**} $format" \
        "$build/lossless-explain" --format "$format" --show chase "${asked[@]}" "$input"
    elif [[ $show == closure:* ]]; then
      run "$kind explain --closure ${show#closure:} $format" \
        "$build/lossless-explain" --format "$format" --show chase --closure "${show#closure:}" "$input"
    else
      run "$kind explain --show $show $format" \
        "$build/lossless-explain" --format "$format" --show "$show" "$input"
    fi
    [[ $format == json || $format == text ]] || continue
    for to in $targets; do
      nf=$format
      [[ $format == text ]] && nf=input
      run "$kind normalize --to $to $nf" "$build/lossless-normalize" --to "$to" --format "$nf" "$input"
    done
  done
done
