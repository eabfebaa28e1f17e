#!/usr/bin/env bash
# Frames per second of the game in its window (540 x 960, under Xvfb when there is no display).
# Every level of the catalogue is played for 600 frames with the autopilot flying, and the slowest,
# the heaviest level, is reported. To reach a level without playing the ones before it, each run
# gets a copy of the assets whose catalogue lists only that level. Frames follow each other as fast
# as they are drawn (a fixed frame time of 1/60 s, no vsync), so the figure is what the machine
# can draw, game logic included; the program's start-up is measured separately and taken out.
#
#   bench/window_fps.sh [BUILD_DIR]      (default build/release, configured with its preset)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
frames=600
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" --target beeline >/dev/null
game="$PWD/$build/beeline"

run_window() {
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1080x1920x24" "$@"
  fi
}

work=$(mktemp -d "${TMPDIR:-/tmp}/beeline-fps-XXXXXX")
trap 'rm -rf "$work"' EXIT
cat >"$work/fly.txt" <<'SCRIPT'
until state MenuState 30
seconds 0.5
tap 270 480
autopilot on
SCRIPT

now() { date +%s.%N; }
# Seconds one window run takes: boot, the menu, the tap, then $1 more frames.
timed() {
  local start end
  rm -rf "$work/data"
  start=$(now)
  BEELINE_ASSETS="$work/assets" run_window "$game" --data-dir "$work/data" --dt 0.0166667 \
    --size 540x960 --script "$work/fly.txt" --frames "$1" >/dev/null 2>&1
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

levels=$(grep -c '"TargetPrefab"' assets/data/levels.json)
slowest=""
slowest_fps=""
echo "level  frames per second (540 x 960, $frames frames)"
for ((i = 1; i <= levels; i++)); do
  rm -rf "$work/assets"
  cp -r assets "$work/assets"
  # The catalogue with level i alone.
  awk -v keep="$i" '
    /"TargetPrefab"/ { n++; if (n == keep) { sub(/,[[:space:]]*$/, ""); print } ; next }
    { print }' assets/data/levels.json >"$work/assets/data/levels.json"
  base=$(timed 0)
  full=$(timed "$frames")
  fps=$(awk -v f="$frames" -v a="$base" -v b="$full" \
    'BEGIN { d = b - a; printf "%.0f", (d > 0) ? f / d : 0 }')
  printf "%5d  %s\n" "$i" "$fps"
  if [ -z "$slowest_fps" ] || [ "$fps" -lt "$slowest_fps" ]; then
    slowest=$i
    slowest_fps=$fps
  fi
done
echo "heaviest level: $slowest at $slowest_fps frames per second"
