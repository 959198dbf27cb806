#!/usr/bin/env bash
# The package lists of scripts/setup: a first start (scripts/run) installs what building and running
# need and none of the test tools; scripts/test installs all of it.
#   check_setup_lists.sh SOURCE_DIR
set -euo pipefail
root=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

run_list=$("$root/scripts/setup" --list --run) || fail "scripts/setup --list --run failed"
full_list=$("$root/scripts/setup" --list) || fail "scripts/setup --list failed"

# The tools of the checks only: the e2e runs, the install checks, the screen-reader runs, the
# sanitizer and fuzz compiler and the formatter.
for tool in xvfb xdotool imagemagick weston lintian appstream desktop-file-utils orca at-spi2-core clang lld \
  libclang-rt-14-dev clang-format poppler-utils; do
  grep -qx "$tool" <<<"$run_list" && fail "scripts/run would install the test tool $tool"
  grep -qx "$tool" <<<"$full_list" || fail "scripts/test would not install $tool"
done
# What the programs build and run with.
for package in g++ cmake ninja-build libxcb1-dev qt6-base-dev qt6-svg-dev qt6-charts-dev qt6-speech-dev qt6-speech-flite-plugin \
  qt6-translations-l10n qt6-wayland fonts-ipafont-gothic fonts-ipafont-mincho; do
  grep -qx "$package" <<<"$run_list" || fail "scripts/run would not install $package"
done
while read -r package; do
  grep -qx "$package" <<<"$full_list" || fail "scripts/test would not install $package, which scripts/run installs"
done <<<"$run_list"
grep -q '^"$root/scripts/setup" --run$' "$root/scripts/run" || fail "scripts/run does not ask for the run list"
grep -q '^"$root/scripts/setup"$' "$root/scripts/test" || fail "scripts/test does not ask for every package"
echo "run list: $(wc -l <<<"$run_list") packages; full list: $(wc -l <<<"$full_list") packages"
