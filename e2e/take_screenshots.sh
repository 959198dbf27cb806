#!/usr/bin/env bash
# Regenerates docs/screenshots: builds the three programs (in build/, or the folder given) and runs
# every real-window scenario with screenshots on, so each picture shows a window as the runs meet it.
#
#   e2e/take_screenshots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --target kurumina kurumina-jump kurumina-edit close-request set-clipboard
rm -rf "$root/docs/screenshots"
E2E_SHOTS_REQUIRED=1 "$root/e2e/run_e2e.sh" --build "$build" --data "$root/data" \
  --shots "$root/docs/screenshots" --work "$build/e2e/screenshot-work" \
  $("$root/e2e/run_e2e.sh" --list | awk '$2 == "shots" { print $1 }')
ls "$root/docs/screenshots"
