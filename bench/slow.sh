#!/usr/bin/env bash
# Times the tool on inputs built to be slow (gen_input.py's slow, arrows,
# long, steps and huge families, up to 1 MB) and prints the table of bench/README.md: every run
# must end within a few seconds (the table checks 10 s, for a shared machine).
#
#   bench/slow.sh [BUILD_DIR]      (default: build-bench-compare)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench-compare}")
work=$build/slow
mkdir -p "$work"

for tool in hyperfine /usr/bin/time python3 cmake; do
  command -v "$tool" >/dev/null || { echo "slow.sh: $tool is missing" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target lossless >/dev/null
tool=$build/lossless

# name, generator arguments
cases=(
  "slow_26k|slow 700 1000 1"
  "slow_ballast_1m|slow 1000 85000 1"
  "slow_repeats_0.8m|slow 2000 20000 16"
  "slow_long_0.8m|slow 4000 50000 1"
  "arrows_1m|arrows 1 1048576"
  "arrows_rows_1m|arrows 1000 1048576"
  "long_42k|long 1000 4"
  "long_86k|long 1000 13"
  "long_1m|long 1000 200"
  "steps_1m|steps 48000"
  "huge_0.7m|huge 1000 100000"
)
named=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name args <<<"$entry"
  # shellcheck disable=SC2086
  python3 "$root/bench/gen_input.py" $args -o "$work/$name.txt"
  named+=(-n "$name" "$tool $work/$name.txt $work/$name.out")
done
hyperfine -N --warmup 1 --runs 3 --style none \
  --export-json "$work/times.json" "${named[@]}" >"$work/hyperfine.txt" 2>&1

: >"$work/rss.txt"
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ <<<"$entry"
  kb=$(/usr/bin/time -v "$tool" "$work/$name.txt" "$work/$name.out" 2>&1 >/dev/null |
       sed -n 's/.*Maximum resident set size (kbytes): //p')
  echo "$name $kb" >>"$work/rss.txt"
done

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "$(hyperfine --version); times are means of 3 hyperfine runs"
echo
python3 - "$work" <<'PY'
import json, os, sys

work = sys.argv[1]
times = {r["command"]: r for r in json.load(open(os.path.join(work, "times.json")))["results"]}
rss = dict(line.split() for line in open(os.path.join(work, "rss.txt")))

def shape(path):
    rows, names, deps, section = 0, set(), 0, 0
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if section == 0:
                if line:
                    rows += 1
                    names.update(line.split(","))
                elif rows:
                    section = 1
            elif line:
                deps += 1
            else:
                break
    return rows, len(names), deps

print("| input | input KiB | rows x columns | dependencies | verdict | s | peak RSS MiB | within 10 s |")
print("|---|---|---|---|---|---|---|---|")
for name, r in times.items():
    path = os.path.join(work, name + ".txt")
    rows, cols, deps = shape(path)
    verdict = open(os.path.join(work, name + ".out")).read().rstrip("\n").rsplit("\n", 1)[-1]
    verdict = "lossless" if verdict.startswith("-") and "nem" not in verdict else "not lossless"
    print("| %s | %.0f | %d x %d | %d | %s | %.2f | %.1f | %s |" % (
        name, os.path.getsize(path) / 1024, rows, cols, deps, verdict, r["mean"],
        int(rss[name]) / 1024, "met" if r["mean"] < 10 else "MISSED"))
PY
