#!/usr/bin/env bash
# Builds the browser page and prints its figures in headless Chromium at 540 x 960: frames per
# second in the heaviest level, time to the first interactive menu frame, gzipped download size.
#   bench/web_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup web
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web --parallel "$(nproc 2>/dev/null || echo 2)" --target web_page >/dev/null
exec node bench/web_bench.mjs build/web/page
