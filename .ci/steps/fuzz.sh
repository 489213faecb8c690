#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for about a minute on a
# copy of fuzz/corpus; any crash, leak, timeout or wrong result fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=.ci/lib/fuzz.sh
source .ci/lib/fuzz.sh
build_fuzz_target lossless_fuzz

start_corpus
run_fuzz_target lossless_fuzz -max_total_time="${FUZZ_SECONDS:-60}" \
  -max_len=4096 -rss_limit_mb=2048 -timeout=20
