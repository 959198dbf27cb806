#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop gets: validated desktop entries
# and metainfo, icons, sample data, and a launcher that starts both programs under Xvfb in a per-user
# working folder, seeded once and never overwriting the learner's files.
#
#   check_install.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR
set -euo pipefail
. "$(cd "$2" && pwd)/e2e/e2e_lib.sh"
start_install_check "$@"
prefix="$scratch/prefix"

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || fail "cmake --install failed"
for file in bin/kurumina bin/kurumina-jump bin/kurumina-edit bin/kurumina-launch \
  share/applications/org.kurumina.kurumina.desktop share/applications/org.kurumina.jump.desktop \
  share/applications/org.kurumina.edit.desktop \
  share/metainfo/org.kurumina.kurumina.metainfo.xml share/metainfo/org.kurumina.jump.metainfo.xml \
  share/metainfo/org.kurumina.edit.metainfo.xml \
  share/icons/hicolor/scalable/apps/org.kurumina.kurumina.svg share/icons/hicolor/scalable/apps/org.kurumina.jump.svg \
  share/icons/hicolor/scalable/apps/org.kurumina.edit.svg; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
for sample in "$source"/data/*; do
  cmp -s "$sample" "$prefix/share/kurumina/data/$(basename "$sample")" || fail "sample $(basename "$sample") is not installed whole"
done
note "every file installed"

desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop entries do not validate"
[ -z "$(desktop-file-validate "$prefix"/share/applications/*.desktop 2>&1)" ] || fail "desktop-file-validate has remarks"
appstreamcli validate --no-net --pedantic "$prefix"/share/metainfo/*.metainfo.xml || fail "metainfo does not validate"
appstreamcli validate-tree --no-net "$prefix" >"$scratch/validate-tree.log" 2>&1 || {
  cat "$scratch/validate-tree.log" >&2
  fail "the installed tree does not validate"
}
grep -q '^Name=クルミナさん$' "$prefix/share/applications/org.kurumina.kurumina.desktop" || fail "the drill's entry has no Japanese name"
grep -q '^Name=飛べ!!クルミナさん$' "$prefix/share/applications/org.kurumina.jump.desktop" || fail "the game's entry has no Japanese name"
grep -q '^Name=クルミナさん 問題集エディター$' "$prefix/share/applications/org.kurumina.edit.desktop" ||
  fail "the editor's entry has no Japanese name"
note "entries and metainfo validated"

launcher="$prefix/bin/kurumina-launch"
status=0
"$launcher" chess 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "an unknown program name was not refused"

trap e2e_cleanup EXIT
start_display
export HOME="$scratch/home"
unset XDG_DATA_HOME
mkdir -p "$HOME"
cd "$scratch"
work="$HOME/.local/share/kurumina"

# First start: the folder is created and seeded, and the drill runs in it.
start_program "$launcher" drill
login=$(find_window "$TITLE_LOGIN")
for sample in "$source"/data/*; do
  cmp -s "$sample" "$work/$(basename "$sample")" || fail "$(basename "$sample") was not seeded"
done
close_window "$login"
expect_program_end
note "first start seeded $work"

# The learner's own files stay; a missing sample comes back; the game sees the same sets.
write_records "$work/ログイン.txt" '"はなこ"'
write_records "$work/問題.txt" "自分の単語"
rm "$work/格言.txt"
start_program "$launcher" jump
select=$(find_window "$TITLE_GAME_SELECT")
close_window "$select"
expect_program_end
expect_records "$work/ログイン.txt" '"はなこ"'
expect_records "$work/問題.txt" "自分の単語"
cmp -s "$source/data/格言.txt" "$work/格言.txt" || fail "the missing maxims were not copied again"
start_program "$launcher" edit
# The editor opens the folder's first set at its first start, and names it in its title.
editor=$(find_window "自分の単語 - $TITLE_EDITOR")
close_window "$editor"
expect_program_end
expect_records "$work/問題.txt" "自分の単語"
note "the learner's files kept"

# XDG_DATA_HOME, when absolute, decides where the folder is.
export XDG_DATA_HOME="$scratch/xdg"
start_program "$launcher" drill
login=$(find_window "$TITLE_LOGIN")
close_window "$login"
expect_program_end
cmp -s "$source/data/問題.txt" "$XDG_DATA_HOME/kurumina/問題.txt" || fail "XDG_DATA_HOME was not used"
note "install checks passed"
