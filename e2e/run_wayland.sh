#!/usr/bin/env bash
# Start-up runs of the built programs on Wayland: each scenario starts a headless weston of its own
# and one program on it through Qt's wayland platform, in a scratch working folder.
#
#   run_wayland.sh --build BUILD_DIR --work DIR SCENARIO...
#
# Scenarios: wayland_drill wayland_game
#
# No key can be sent to a headless weston, so these runs prove less than the Xvfb ones: that the
# program connects as a Wayland client (no X display is set), that its windows come up as Wayland
# toplevels with their titles (read from the client's protocol log), that the game's set selection
# reads 問題.txt (a UTF-16 one, whose refusal box comes up), and that nothing given to it changed. The program is
# then ended with a signal. Exit status 77 means weston or Qt's wayland plugin is missing here.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=e2e_lib.sh
. "$here/e2e_lib.sh"

build=""
work_root=""
scenarios=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --work) mkdir -p "$2"; work_root=$(cd "$2" && pwd); shift 2 ;;
    -*) fail "unknown option $1" ;;
    *) scenarios+=("$1"); shift ;;
  esac
done
[ -n "$build" ] && [ ${#scenarios[@]} -gt 0 ] || fail "usage: run_wayland.sh --build DIR [--work DIR] SCENARIO..."
DRILL="$build/src/drill/kurumina"
JUMP="$build/src/jump/kurumina-jump"
[ -n "$work_root" ] || work_root="$build/e2e/work"
mkdir -p "$work_root"
load_titles "$build"

skip() {
  echo "SKIP: $*"
  exit 77
}

command -v weston >/dev/null || skip "weston is not installed (Debian package weston)"
plugins=$(qtpaths6 --plugin-dir 2>/dev/null || true)
compgen -G "${plugins:-/usr/lib/*/qt6/plugins}/platforms/libqwayland-*.so" >/dev/null ||
  skip "Qt's wayland platform plugin is missing (Debian package qt6-wayland)"

E2E_WESTON_PID=""
runtime=""
wayland_cleanup() {
  e2e_cleanup
  if [ -n "$E2E_WESTON_PID" ] && kill -0 "$E2E_WESTON_PID" 2>/dev/null; then
    kill "$E2E_WESTON_PID" 2>/dev/null
    wait "$E2E_WESTON_PID" 2>/dev/null
  fi
  [ -z "$runtime" ] || rm -rf "$runtime"
  return 0
}
trap wayland_cleanup EXIT

# A private runtime folder and socket, so no desktop's compositor is ever touched.
start_weston() {
  runtime=$(mktemp -d /tmp/kurumina-wayland.XXXXXX)
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
  local socket=kurumina-e2e waited=0
  weston --backend=headless-backend.so --socket="$socket" --width=1280 --height=1024 --idle-time=0 \
    --no-config >"$runtime/weston.log" 2>&1 &
  E2E_WESTON_PID=$!
  while [ ! -S "$runtime/$socket" ]; do
    if ! running "$E2E_WESTON_PID" || [ $waited -ge 200 ]; then
      sed 's/^/weston: /' "$runtime/weston.log" >&2 || true
      skip "headless weston did not start here"
    fi
    sleep 0.05
    waited=$((waited + 1))
  done
  unset DISPLAY
  export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland LC_ALL=C.UTF-8
  note "weston on $WAYLAND_DISPLAY"
}

# Waits until the program has given a toplevel the title, as its protocol log shows.
expect_toplevel() {
  local title=$1 deadline=$((SECONDS + E2E_STEP_LIMIT))
  until grep -qF "xdg_toplevel@" "$E2E_LOG" && grep -F ".set_title(\"$title\")" "$E2E_LOG" | grep -q xdg_toplevel; do
    [ $SECONDS -le $deadline ] || fail "no Wayland window \"$title\" within ${E2E_STEP_LIMIT}s"
    running "$PROGRAM_PID" || fail "the program ended before its window \"$title\" came up"
    sleep 0.05
  done
  note "Wayland window \"$title\""
}

# The program's own files, kept to check that a start changed nothing it was given.
remember_files() {
  md5sum -- * >"$runtime/before.md5"
}
expect_files_unchanged() {
  md5sum --quiet -c "$runtime/before.md5" || fail "a file given to the program changed"
  note "the given files are unchanged"
}

end_program() {
  kill -TERM "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
}

# The drill up to its login window; the word list is UTF-8, the user list Shift_JIS.
scenario_wayland_drill() {
  enter_workdir "$work_root/wayland_drill"
  E2E_LOG="$work_root/wayland_drill.log"
  : >"$E2E_LOG"
  write_records 問題.txt "単語テスト"
  printf 'word,意味\r\napple,りんご\r\nbook,本\r\n' >単語テスト.csv
  write_records ログイン.txt '"たろう"'
  remember_files
  WAYLAND_DEBUG=client start_program "$DRILL"
  expect_toplevel "$TITLE_LOGIN"
  end_program
  expect_files_unchanged
}

# The game up to its set selection, whose load reads 問題.txt: saved as UTF-16 here, so the load
# puts up the refusal's message box before the window itself shows, which proves the list was read.
scenario_wayland_game() {
  enter_workdir "$work_root/wayland_game"
  E2E_LOG="$work_root/wayland_game.log"
  : >"$E2E_LOG"
  printf '\xff\xfe' >問題.txt
  printf '単語テスト\r\n' | iconv -f UTF-8 -t UTF-16LE >>問題.txt
  write_records 単語テスト.csv "word,意味" "apple,りんご" "book,本" "cat,ねこ" "dog,いぬ"
  remember_files
  WAYLAND_DEBUG=client start_program "$JUMP"
  expect_toplevel "エラー"
  end_program
  expect_files_unchanged
}

start_weston
for scenario in "${scenarios[@]}"; do
  declare -F "scenario_$scenario" >/dev/null || fail "no scenario $scenario"
  note "scenario $scenario"
  "scenario_$scenario"
done
note "passed"
