#!/usr/bin/env bash
# Times the whole tool against lossless_literal (the same run with the
# literal, quadratic pass of the tests) and against cp on the same files, in
# one hyperfine run, measures peak memory with /usr/bin/time -v, and prints
# the table of bench/README.md with the targets checked.
#
#   bench/compare.sh [BUILD_DIR]      (default: build-bench-compare)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench-compare}")
work=$build/compare
mkdir -p "$work"

for tool in hyperfine /usr/bin/time python3 cmake; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DLOSSLESS_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target lossless lossless_literal >/dev/null
tool=$build/lossless
literal=$build/bench/lossless_literal

# name, generator arguments, whether the literal pass runs on it (only on
# inputs whose passes settle, in a time a benchmark can wait for).
cases=(
  "textbook|textbook|yes"
  "chain_100|chain 100|yes"
  "chain_250|chain 250|no"
  "chain_500|chain 500|no"
  "chain_1000|chain 1000|no"
  "chain_2000|chain 2000|no"
  "chain_4000|chain 4000|no"
  "wide_300_100|wide 300 100 300 --seed 1|yes"
  "wide_1250_250|wide 1250 250 1250 --seed 1|no"
  "wide_2500_500|wide 2500 500 2500 --seed 1|no"
  "wide_5000_1000|wide 5000 1000 5000 --seed 1|no"
)

commands=()
names=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name args with_literal <<<"$entry"
  # shellcheck disable=SC2086
  python3 "$root/bench/gen_input.py" $args -o "$work/$name.txt"
  "$tool" "$work/$name.txt" "$work/$name.tool.out"
  names+=("$name.tool")
  commands+=("$tool $work/$name.txt $work/$name.tool.out")
  if [ "$with_literal" = yes ]; then
    timeout 600 "$literal" "$work/$name.txt" "$work/$name.literal.out"
    cmp -s "$work/$name.tool.out" "$work/$name.literal.out" ||
      { echo "compare.sh: tool and literal disagree on $name" >&2; exit 1; }
    names+=("$name.literal")
    commands+=("$literal $work/$name.txt $work/$name.literal.out")
  fi
  if [ "$name" = textbook ]; then
    names+=("$name.cp")
    commands+=("cp $work/$name.txt $work/$name.cp.out")
  fi
done

named=()
for i in "${!commands[@]}"; do named+=(-n "${names[$i]}" "${commands[$i]}"); done
hyperfine -N --warmup 2 --min-runs 3 --style none \
  --export-json "$work/times.json" "${named[@]}" >"$work/hyperfine.txt" 2>&1

: >"$work/rss.txt"
for i in "${!commands[@]}"; do
  # Best of three: the least peak is the one least disturbed.
  best=
  for _ in 1 2 3; do
    # shellcheck disable=SC2086
    kb=$(/usr/bin/time -v ${commands[$i]} 2>&1 >/dev/null |
         sed -n 's/.*Maximum resident set size (kbytes): //p')
    if [ -z "$best" ] || [ "$kb" -lt "$best" ]; then best=$kb; fi
  done
  echo "${names[$i]} $best" >>"$work/rss.txt"
done

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "$(hyperfine --version); all times are means of hyperfine runs"
echo
python3 - "$work" <<'EOF'
import json, os, sys

work = sys.argv[1]
times = {r["command"]: r for r in json.load(open(os.path.join(work, "times.json")))["results"]}
rss = dict(line.split() for line in open(os.path.join(work, "rss.txt")))
string_size = 32  # sizeof(std::string) with libstdc++ on x86_64

def shape(path):
    rows, names = 0, set()
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                if rows:
                    break
                continue
            rows += 1
            names.update(line.split(","))
    return rows, len(names)

order = [n for n in sorted({c.rsplit(".", 1)[0] for c in times}, key=lambda n: list(times).index(n + ".tool"))]
print("| input | rows x columns | cells | input KiB | tool ms | literal ms | literal / tool | tool ns per cell | peak RSS MiB | RSS bound MiB |")
print("|---|---|---|---|---|---|---|---|---|---|")
figures = {}
for name in order:
    path = os.path.join(work, name + ".txt")
    rows, cols = shape(path)
    cells = rows * cols
    size = os.path.getsize(path)
    tool = times[name + ".tool"]["mean"]
    lit = times.get(name + ".literal")
    peak = int(rss[name + ".tool"]) / 1024
    bound = (1.5 * cells * string_size + size) / 2**20 + 16
    figures[name] = dict(cells=cells, tool=tool, peak=peak, bound=bound,
                         literal=lit["mean"] if lit else None)
    print("| %s | %d x %d | %d | %.1f | %.3f | %s | %s | %.1f | %.1f | %.1f |" % (
        name, rows, cols, cells, size / 1024, tool * 1e3,
        "%.1f" % (lit["mean"] * 1e3) if lit else "-",
        "%.0fx" % (lit["mean"] / tool) if lit else "-",
        tool * 1e9 / cells, peak, bound))

def verdict(ok):
    return "met" if ok else "MISSED"

print()
print("| target | figure | |")
print("|---|---|---|")
cp = times["textbook.cp"]["mean"]
r = figures["textbook"]["tool"] / cp
print("| textbook: tool <= 1.3 x cp (cp %.3f ms) | %.2f x | %s |" % (cp * 1e3, r, verdict(r <= 1.3)))
for name in ("chain_100", "wide_300_100"):
    f = figures[name]
    r = f["literal"] / f["tool"]
    print("| %s: >= 200 x faster than literal | %.0f x | %s |" % (name, r, verdict(r >= 200)))
for a, b, most in (("chain_250", "chain_500", 1.5), ("chain_500", "chain_1000", 1.5),
                   ("chain_1000", "chain_2000", 1.25), ("chain_2000", "chain_4000", 1.25),
                   ("wide_1250_250", "wide_2500_500", 1.5),
                   ("wide_2500_500", "wide_5000_1000", 1.5)):
    fa, fb = figures[a], figures[b]
    r = (fb["tool"] / fb["cells"]) / (fa["tool"] / fa["cells"])
    print("| time per cell, %s -> %s (%.1f x cells): <= %s x | %.2f x | %s |" % (
        a, b, fb["cells"] / fa["cells"], most, r, verdict(r <= most)))
worst = max(figures, key=lambda n: figures[n]["peak"] / figures[n]["bound"])
f = figures[worst]
print("| peak RSS <= bound, tightest: %s | %.1f of %.1f MiB | %s |" % (
    worst, f["peak"], f["bound"], verdict(all(g["peak"] <= g["bound"] for g in figures.values()))))
for name in ("wide_5000_1000", "chain_1000"):
    t = figures[name]["tool"]
    print("| %s: < 1 s | %.3f s | %s |" % (name, t, verdict(t < 1)))
EOF
