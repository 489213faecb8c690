#!/usr/bin/env bash
# Builds the libFuzzer target that hunts for slow inputs and runs it for
# about 45 seconds on inputs of up to 64 KiB, seeded with the corpus and the
# generator's slow families; an input running longer than the time-out (or
# any crash) fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=.ci/lib/fuzz.sh
source .ci/lib/fuzz.sh
build_fuzz_target lossless_fuzz_slow

start_corpus
for args in "chain 100" "slow 40 200 3" "slow 200 300 1" "arrows 20 8000" \
            "wide 200 60 200 --seed 3" "long 300 5" "steps 3000" "huge 100 5000"; do
  # shellcheck disable=SC2086
  python3 bench/gen_input.py $args -o "$work/corpus/gen_${args// /_}.txt"
done

run_fuzz_target lossless_fuzz_slow -max_total_time="${FUZZ_SLOW_SECONDS:-45}" \
  -max_len=65536 -len_control=0 -rss_limit_mb=2048 -timeout=10
