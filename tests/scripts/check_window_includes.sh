#!/usr/bin/env bash
# The check of the windows' includes: the tree as it stands passes it, and a window source of the
# drill or the game that includes another window's header without a listed reason fails it, named.
#   check_window_includes.sh SOURCE_DIR
set -euo pipefail
root=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
check="$root/scripts/check_window_includes"

"$check" "$root" || fail "the source tree does not pass its own check"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src/drill"
cp -r "$root/src/drill/windows" "$scratch/src/drill/"
"$check" "$scratch" || fail "a plain copy of the windows does not pass"

# Another window's header, unlisted: refused with the source and the header named.
printf '#include "about_form.h"\n' >>"$scratch/src/drill/windows/title_form.cpp"
if message=$("$check" "$scratch" 2>&1); then
  fail "title_form.cpp including about_form.h passed"
fi
grep -q 'src/drill/windows/title_form.cpp includes about_form.h' <<<"$message" || fail "not named: $message"

# A window's own header from a second source of that window, and a listed include, pass.
cp -r "$root/src/drill/windows/." "$scratch/src/drill/windows/"
printf '#include "select_form.h"\n' >"$scratch/src/drill/windows/select_form_parts.cpp"
printf '#include "last_form.h"\n' >>"$scratch/src/drill/windows/history_chart.cpp"
"$check" "$scratch" || fail "a window's own header or a listed include was refused"

# The game's windows keep to the same rule.
mkdir -p "$scratch/src/jump"
cp -r "$root/src/jump/windows" "$scratch/src/jump/"
"$check" "$scratch" || fail "a plain copy of the game's windows does not pass"
printf '#include "score_form.h"\n' >>"$scratch/src/jump/windows/game_form.cpp"
if message=$("$check" "$scratch" 2>&1); then
  fail "game_form.cpp including score_form.h passed"
fi
grep -q 'src/jump/windows/game_form.cpp includes score_form.h' <<<"$message" || fail "not named: $message"
echo "window includes: checked"
