#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control data and contents, has lintian check it
# (any error, or any warning not overridden, fails), unpacks it into a scratch root and starts the
# drill through the unpacked launcher under Xvfb.
#
#   check_deb.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR
set -euo pipefail
. "$(cd "$2" && pwd)/e2e/e2e_lib.sh"
start_install_check "$@"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log" >&2
  fail "cpack failed"
}
deb=$(ls "$scratch"/package/kurumina_*.deb)
[ -f "$deb" ] || fail "no package was built"
note "built $(basename "$deb")"

info=$(dpkg-deb -I "$deb")
for dependency in libqt6widgets6 libqt6svg6 libqt6svgwidgets6 libqt6texttospeech6 libxcb1 fonts-ipafont-gothic fonts-ipafont-mincho \
  qt6-translations-l10n; do
  printf '%s\n' "$info" | grep -q "^ Depends:.*\\b$dependency\\b" || fail "the package does not depend on $dependency"
done
printf '%s\n' "$info" | grep -q '^ Section: education$' || fail "the package has no section"
for recommendation in fcitx5-frontend-qt6 qt6-wayland qt6-speech-flite-plugin qt6-speech-speechd-plugin; do
  printf '%s\n' "$info" | grep -q "^ Recommends:.*\\b$recommendation\\b" || fail "the package does not recommend $recommendation"
done
printf '%s\n' "$info" | grep -q '^ Suggests:.*\bedict\b' || fail "the package does not suggest edict"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/kurumina ./usr/bin/kurumina-jump ./usr/bin/kurumina-edit ./usr/bin/kurumina-launch \
  ./usr/share/applications/org.kurumina.kurumina.desktop ./usr/share/applications/org.kurumina.jump.desktop \
  ./usr/share/applications/org.kurumina.edit.desktop ./usr/share/metainfo/org.kurumina.edit.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.kurumina.edit.svg \
  ./usr/share/man/man6/kurumina-edit.6.gz ./usr/share/man/ja/man6/kurumina-edit.6.gz \
  ./usr/share/metainfo/org.kurumina.kurumina.metainfo.xml ./usr/share/metainfo/org.kurumina.jump.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.kurumina.kurumina.svg ./usr/share/kurumina/data/問題.txt \
  ./usr/share/doc/kurumina/copyright ./usr/share/doc/kurumina/changelog.gz ./usr/share/lintian/overrides/kurumina \
  ./usr/share/man/man6/kurumina.6.gz ./usr/share/man/man6/kurumina-jump.6.gz ./usr/share/man/man6/kurumina-launch.6.gz \
  ./usr/share/man/ja/man6/kurumina.6.gz ./usr/share/man/ja/man6/kurumina-jump.6.gz \
  ./usr/share/man/ja/man6/kurumina-launch.6.gz; do
  printf '%s\n' "$contents" | grep -q " $file\$" || fail "the package lacks $file"
done
printf '%s\n' "$contents" | grep -q 'close-request' && fail "the package holds a test tool"
note "control data and contents as expected"

# Debian's own checker. The one override is for the Shift_JIS sample files; nothing else may be overridden.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup installs it)"
overrides=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/lintian/overrides/kurumina | grep -v '^#' | grep -v '^$' || true)
[ "$overrides" = "kurumina: national-encoding [usr/share/kurumina/data/*]" ] ||
  fail "the lintian overrides hold more than the Shift_JIS samples: $overrides"
# A national-encoding warning that the override fails to match would fail here too.
lintian --fail-on error,warning --info "$deb" >"$scratch/lintian.log" 2>&1 || {
  cat "$scratch/lintian.log" >&2
  fail "lintian reports an error or a warning that is not overridden"
}
cat "$scratch/lintian.log"
note "lintian: no error, no warning (national-encoding overridden for the Shift_JIS samples)"

root="$scratch/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
trap e2e_cleanup EXIT
start_display
export HOME="$scratch/home"
unset XDG_DATA_HOME
mkdir -p "$HOME"
cd "$scratch"
start_program "$root/usr/bin/kurumina-launch" drill
login=$(find_window "$TITLE_LOGIN")
close_window "$login"
expect_program_end
cmp -s "$source/data/問題.txt" "$HOME/.local/share/kurumina/問題.txt" || fail "the unpacked launcher did not seed the folder"
note "the unpacked launcher starts the drill"
