#!/usr/bin/env bash
# The web page: builds it with Debian's emscripten (the editor, CodeMirror,
# from npm through the build's `npm ci` and esbuild) and tests it in headless
# Chromium against the native lossless and lossless-explain.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS

missing=()
command -v emcc >/dev/null || missing+=(emscripten)
command -v chromium >/dev/null || missing+=(chromium)
command -v chromedriver >/dev/null || missing+=(chromium-driver)
/usr/bin/python3 -c 'import selenium' 2>/dev/null || missing+=(python3-selenium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update && apt-get install -y "${missing[@]}"
fi

# The native tools the page is compared with (the build .ci/run made).
cmake -S . -B build && cmake --build build -j2
emcmake cmake -S . -B build-web && cmake --build build-web -j2
echo "== web build: $((SECONDS - start)) s, page $(stat -c %s build-web/web/index.html) bytes"
# axe-core, which the accessibility test puts into the page (for the tests
# only: the page holds none of it), at the version tests/web/package-lock.json pins.
npm ci --prefix tests/web --no-audit --no-fund
/usr/bin/python3 tests/web/test_page.py --page build-web/web/index.html --tools build
echo "== web step: $((SECONDS - start)) s"
