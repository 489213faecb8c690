#!/usr/bin/env bash
# Times lossless-exercise, whole process: 100 exercises of 6 to 8 attributes
# with three properties asked, in each format, must take under 1 s; a
# property that cannot be met at the asked size must be reported within
# 5 s (status 1). Prints the table of bench/README.md.
#
#   bench/exercise.sh [BUILD_DIR]      (default: build-bench-compare)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench-compare}")

for tool in hyperfine python3 cmake; do
  command -v "$tool" >/dev/null || { echo "exercise.sh: $tool is missing" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target lossless-exercise >/dev/null
tool=$build/lossless-exercise

# name, arguments, the status expected
cases=(
  "lossless_passes_lost|--count 100 --attributes 6-8 --lossless yes --passes 2 --preserving no --format json|0"
  "keys_form_cover|--count 100 --attributes 6-8 --keys 2 --form-of-r 2NF --cover-differs --format json|0"
  "schemas_3nf_bcnf_loses|--count 100 --attributes 6-8 --schema-forms 3NF --bcnf-loses yes --lossless yes --format json|0"
  "latex_both|--count 100 --attributes 6-8 --lossless yes --passes 2 --preserving no --format latex|0"
  "moodle|--count 100 --attributes 6-8 --lossless yes --passes 2 --preserving no --format moodle|0"
  "impossible_keys|--attributes 3 --keys 5|1"
  "impossible_passes|--attributes 3 --schemas 2 --passes 9 --lossless yes|1"
  "impossible_wide|--attributes 12-14 --schemas 4-6 --passes 12 --keys 9|1"
)
named=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name args status <<<"$entry"
  # shellcheck disable=SC2086
  set +e
  "$tool" $args >/dev/null 2>&1
  got=$?
  set -e
  [ "$got" = "$status" ] || { echo "exercise.sh: $name: status $got, expected $status" >&2; exit 1; }
  named+=(-n "$name" "$tool $args")
done
hyperfine -N -i --warmup 1 --runs 5 --export-json "$build/exercise.json" "${named[@]}" >/dev/null
python3 - "$build/exercise.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
print("| case | mean (s) | max (s) | bound (s) |")
print("|---|---|---|---|")
failed = False
for r in results:
    bound = 5.0 if r["command"].startswith("impossible") else 1.0
    failed |= max(r["times"]) >= bound
    print("| %s | %.3f | %.3f | %g |" % (r["command"], r["mean"], max(r["times"]), bound))
sys.exit(1 if failed else 0)
PY
