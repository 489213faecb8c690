#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for about a minute on a
# copy of fuzz/corpus; any crash, leak, timeout or wrong result fails.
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
cmake --build build-fuzz --target lossless_fuzz -j2

mkdir "$work/corpus" "$work/artifacts"
cp fuzz/corpus/* "$work/corpus/"

status=0
build-fuzz/fuzz/lossless_fuzz -max_total_time="${FUZZ_SECONDS:-60}" \
  -max_len=4096 -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
  -dict=fuzz/lossless.dict -artifact_prefix="$work/artifacts/" \
  "$work/corpus" >"$work/log" 2>&1 || status=$?
tail -n 25 "$work/log"
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
  echo "fuzz: finding (status $status):"
  for artifact in "$work/artifacts"/*; do
    [ -e "$artifact" ] || continue
    echo "== $artifact"
    od -c "$artifact" | head -n 40
  done
  exit 1
fi
