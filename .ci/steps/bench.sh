#!/usr/bin/env bash
# Builds the benchmarks and runs each very briefly on the small sizes, so
# that they keep compiling and running; the figures are bench/compare.sh's.
set -euo pipefail
cd "$(dirname "$0")/../.."

missing=()
[ -e /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
command -v hyperfine >/dev/null || missing+=(hyperfine)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update && apt-get install -y "${missing[@]}"
fi

cmake -S . -B build-bench-ci -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DLOSSLESS_BENCH=ON
cmake --build build-bench-ci -j2

build-bench-ci/bench/bench_stages --benchmark_min_time=0.01 \
  --benchmark_filter='size:(5|125|313)/'

# The literal pass gives the tool's output on small settling inputs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for args in textbook "chain 30" "wide 40 20 40 --seed 1"; do
  # shellcheck disable=SC2086
  python3 bench/gen_input.py $args -o "$work/in.txt"
  build-bench-ci/lossless "$work/in.txt" "$work/tool.txt"
  timeout 60 build-bench-ci/bench/lossless_literal "$work/in.txt" "$work/literal.txt"
  cmp "$work/tool.txt" "$work/literal.txt"
done
hyperfine --version
echo "bench: ok"
