#!/usr/bin/env bash
# Builds the libFuzzer target that hunts for slow inputs and runs it for
# about 45 seconds on inputs of up to 64 KiB, seeded with the corpus and the
# generator's slow families; an input running longer than the time-out (or
# any crash) fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  apt-get update && apt-get install -y clang
fi
# The libFuzzer runtime comes in a package of its own, only recommended.
fuzzer_links() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o "$work/probe" 2>/dev/null
}
if ! fuzzer_links; then
  apt-get update && apt-get install -y "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DLOSSLESS_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz --target lossless_fuzz_slow -j2

mkdir "$work/corpus" "$work/artifacts"
cp fuzz/corpus/* "$work/corpus/"
for args in "chain 100" "slow 40 200 3" "slow 200 300 1" "arrows 20 8000" \
            "wide 200 60 200 --seed 3"; do
  # shellcheck disable=SC2086
  python3 bench/gen_input.py $args -o "$work/corpus/gen_${args// /_}.txt"
done

status=0
build-fuzz/fuzz/lossless_fuzz_slow -max_total_time="${FUZZ_SLOW_SECONDS:-45}" \
  -max_len=65536 -len_control=0 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -dict=fuzz/lossless.dict \
  -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?
tail -n 25 "$work/log"
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
  echo "fuzz_slow: finding (status $status):"
  for artifact in "$work/artifacts"/*; do
    [ -e "$artifact" ] || continue
    echo "== $artifact ($(wc -c <"$artifact") bytes)"
    head -c 2000 "$artifact" | od -c | head -n 40
  done
  exit 1
fi
