# shellcheck shell=bash
# Shell functions of the steps that build and run libFuzzer targets. Source
# it from a step run in the project's top folder.

# Installs clang and its libFuzzer runtime when missing, and builds the fuzz
# target named $1 in build-fuzz/. Uses $work as scratch.
build_fuzz_target() {
  if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
    apt-get update && apt-get install -y clang
  fi
  # The libFuzzer runtime comes in a package of its own, only recommended.
  if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer - -o "$work/probe" 2>/dev/null; then
    apt-get update && apt-get install -y "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
  fi
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DLOSSLESS_FUZZ=ON \
    -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build-fuzz --target "$1" -j2
}

# Copies fuzz/corpus to $work/corpus (add seeds there before calling
# run_fuzz_target).
start_corpus() {
  mkdir "$work/corpus" "$work/artifacts"
  cp fuzz/corpus/* "$work/corpus/"
}

# Runs build-fuzz/fuzz/$1 with the further options given on $work/corpus;
# any crash, time-out or failed check fails, printing the inputs found.
run_fuzz_target() {
  local target=$1
  shift
  local status=0
  "build-fuzz/fuzz/$target" "$@" -print_final_stats=1 -dict=fuzz/lossless.dict \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?
  tail -n 25 "$work/log"
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    echo "$target: finding (status $status):"
    for artifact in "$work/artifacts"/*; do
      [ -e "$artifact" ] || continue
      echo "== $artifact ($(wc -c <"$artifact") bytes)"
      head -c 2000 "$artifact" | od -c | head -n 40
    done
    return 1
  fi
}
