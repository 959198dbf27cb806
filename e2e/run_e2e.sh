#!/usr/bin/env bash
# Real-window runs of the built programs: each scenario starts kurumina, kurumina-jump or kurumina-edit under its own
# Xvfb in a scratch working folder, drives it only with keys and close requests, and checks the files
# it leaves byte for byte. With --shots DIR every window met on the way is also photographed.
#
#   run_e2e.sh --build BUILD_DIR --data DATA_DIR [--shots DIR] [--work DIR] SCENARIO...
#   run_e2e.sh --list      # every scenario with its kind, one "NAME KIND" a line
set -euo pipefail

# The scenarios, in this one place: e2e/CMakeLists.txt registers them from --list and
# take_screenshots.sh runs the photographed ones. Kinds:
#   window  a real-window run
#   shots   a real-window run whose windows are also the pictures in docs/screenshots
#   speech  with Orca or an AT-SPI listener; skipped with status 77 where these are not installed
SCENARIOS="\
drill_pass shots
drill_relogin shots
drill_closebox window
drill_hidpi shots
drill_return_keys window
drill_passend_escape window
drill_close_loaded window
close_behind_box window
drill_follow window
game_entry shots
game_hidpi shots
game_shark shots
edit_paste_drill_play shots
edit_insert_keeps_levels window
edit_hidpi shots
drill_speech speech
game_speech speech
drill_events speech"
if [ "${1:-}" = --list ]; then
  printf '%s\n' "$SCENARIOS"
  exit 0
fi

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=e2e_lib.sh
. "$here/e2e_lib.sh"
# shellcheck source=orca_lib.sh
. "$here/orca_lib.sh"

build=""
data=""
work_root=""
scenarios=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --data) data=$(cd "$2" && pwd); shift 2 ;;
    --shots) mkdir -p "$2"; E2E_SHOTS=$(cd "$2" && pwd); export E2E_SHOTS; shift 2 ;;
    --work) mkdir -p "$2"; work_root=$(cd "$2" && pwd); shift 2 ;;
    -*) fail "unknown option $1" ;;
    *) scenarios+=("$1"); shift ;;
  esac
done
[ -n "$build" ] && [ -n "$data" ] && [ ${#scenarios[@]} -gt 0 ] || fail "usage: run_e2e.sh --build DIR --data DIR [--shots DIR] SCENARIO..."
DRILL="$build/src/drill/kurumina"
JUMP="$build/src/jump/kurumina-jump"
EDIT="$build/src/edit/kurumina-edit"
SET_CLIPBOARD="$build/e2e/set-clipboard"
E2E_CLOSE_REQUEST="$build/e2e/close-request"
[ -x "$E2E_CLOSE_REQUEST" ] || fail "close-request is not built"
load_titles "$build"
[ -n "$work_root" ] || work_root="$build/e2e/work"

trap e2e_cleanup EXIT
start_display

# ---------------------------------------------------------------------------------------------
# Fixtures. Three records make a pass of two questions, so the keys are the same whatever is drawn.

# たろう's log of the second set: record 0 at 2, nine words at 1, eleven at 3, so 9 of 20 are known.
LEVELS_45=(2 1 1 1 1 1 1 1 1 1 3 3 3 3 3 3 3 3 3 3 3)

drill_fixture() {
  write_records 問題.txt "単語テスト" "中学英単語"
  write_records 単語テスト.csv "word,意味" "apple,りんご" "book,本"
  write_records 中学英単語.csv "word,意味" "cat,ねこ" "dog,いぬ" "egg,たまご" "fish,さかな" "girl,女の子" \
    "hand,手" "ink,インク" "jam,ジャム" "king,王様" "lemon,レモン" "milk,牛乳" "name,名前" "orange,オレンジ" \
    "pen,ペン" "queen,女王" "red,赤" "sun,太陽" "tree,木" "umbrella,かさ" "violin,バイオリン"
  write_records ログイン.txt '"たろう"' '"はなこ"'
  write_records 格言.txt "継続は力なり"
  cp "$data/クルミナさん.hlp" .
  write_records "たろう 1.log" "${LEVELS_45[@]}"
  # Twelve earlier closes of the second set, ending at the log's 45 %, for the history window.
  write_records "たろう 1.hst" \
    '"2026/11/20 19:30:00",10,38,12,0,0,15,4,2,0' '"2026/11/22 20:05:12",12,42,17,10,2,12,5,2,0' \
    '"2026/11/23 07:40:31",5,20,11,15,3,11,5,2,0' '"2026/11/25 19:12:09",10,45,22,20,4,9,6,2,0' \
    '"2026/11/27 21:01:44",10,40,21,20,4,8,7,2,0' '"2026/11/29 18:45:00",8,35,20,25,5,7,7,2,0' \
    '"2026/12/01 19:20:33",10,44,26,30,6,6,6,3,0' '"2026/12/03 20:10:10",5,22,14,30,6,7,5,3,0' \
    '"2026/12/05 19:55:55",10,41,27,35,7,6,5,3,0' '"2026/12/08 07:15:02",5,21,15,40,8,5,5,3,0' \
    '"2026/12/10 19:33:21",10,43,30,40,8,6,4,3,0' '"2026/12/12 20:20:20",10,40,31,45,9,1,11,0,0'
}

game_fixture() {
  write_records 問題.txt "単語テスト"
  write_records 単語テスト.csv "word,意味" "apple,りんご" "book,本" "cat,ねこ" "dog,いぬ"
}

# Splash, then the login window with the first user selected and the login button focused.
drill_start() {
  start_program "$DRILL"
  local splash
  splash=$(find_window --class "kurumina")
  shot "$splash" drill-splash
  LOGIN=$(find_window "$TITLE_LOGIN")
  shot "$LOGIN" drill-login
}

# From the set selection: the first set, or with "second" the second one, with unlimited time.
choose_set() {
  local which=${1:-first} select
  select=$(find_window "$TITLE_SELECT")
  shot "$select" drill-select
  if [ "$which" = second ]; then
    # The first arrow key selects the first set and moves the focus to the select button.
    keys "$select" Down Tab Down alt+e
  else
    keys "$select" Down Return
  fi
}

# Both questions of the three-word set answered YES, up to the pass-end question.
answer_pass_yes() {
  local drill=$1
  keys "$drill" alt+a
  shot "$drill" drill-answer
  keys "$drill" alt+y alt+a alt+y
  find_window "出題終了" >/dev/null
}

# ---------------------------------------------------------------------------------------------

# Splash to a finished pass: the log is created, both words settle at 1, and the result says 100 %.
scenario_drill_pass() {
  drill_fixture
  drill_start
  keys "$LOGIN" Return
  choose_set first
  local box drill result history
  box=$(find_window "新規作成")
  keys "$box" Return
  drill=$(find_window "単語テスト")
  shot "$drill" drill-question
  # The question menu open, with the commands that speak the word.
  keys "$drill" alt+q
  shot_with_popup "$drill" drill-question-menu
  keys "$drill" Escape Escape
  answer_pass_yes "$drill"
  box=$(find_window "出題終了")
  keys "$box" n
  result=$(find_window "$TITLE_RESULT")
  expect_no_window "単語テスト"
  shot "$result" drill-result-100
  expect_records "たろう 0.log" 2 1 1
  # The history window from the result window, on the second set, closed by Escape.
  keys "$result" ctrl+l
  history=$(find_window "学習の記録")
  keys "$history" Down
  shot "$history" drill-history
  keys "$history" Escape
  expect_window_gone "学習の記録"
  keys "$result" alt+e
  expect_program_end
  expect_records ログイン.txt '"たろう"' '"はなこ"'
  expect_records "たろう 1.log" "${LEVELS_45[@]}"
}

# A second pass, a re-login that saves the log, a new user, the second set with the range dialog,
# the about window and help, then the result at 45 % closed by its close box.
scenario_drill_relogin() {
  drill_fixture
  drill_start
  keys "$LOGIN" Return
  choose_set first
  local box drill login input select range about help result
  box=$(find_window "新規作成")
  keys "$box" Return
  drill=$(find_window "単語テスト")
  answer_pass_yes "$drill"
  box=$(find_window "出題終了")
  keys "$box" y
  expect_window_gone "出題終了"
  keys "$drill" alt+f c
  login=$(find_window "$TITLE_LOGIN")
  expect_no_window "単語テスト"
  expect_records "たろう 0.log" 2 1 1
  keys "$login" alt+n
  input=$(find_window "New entrance")
  type_text "$input" "じろう"
  keys "$input" Return
  expect_window_gone "New entrance"
  keys "$login" alt+s
  choose_set second
  drill=$(find_window "中学英単語")
  expect_records ログイン.txt '"たろう"' '"はなこ"' '"じろう"'
  keys "$drill" alt+s r
  range=$(find_window "出題範囲の設定")
  shot "$range" drill-range
  close_window "$range"
  expect_window_gone "出題範囲の設定"
  keys "$drill" alt+o v
  about=$(find_window "クルミナさんのﾊﾞｰｼﾞｮﾝ情報")
  shot "$about" drill-about
  keys "$about" Escape
  expect_window_gone "クルミナさんのﾊﾞｰｼﾞｮﾝ情報"
  keys "$drill" alt+o h
  help=$(find_window "クルミナさん ヘルプ")
  shot "$help" drill-help
  close_window "$help"
  expect_window_gone "クルミナさん ヘルプ"
  keys "$drill" alt+x
  result=$(find_window "$TITLE_RESULT")
  shot "$result" drill-result-45
  close_window "$result"
  expect_program_end
  expect_records "たろう 1.log" "${LEVELS_45[@]}"
  expect_records "たろう 0.log" 2 1 1
  expect_records ログイン.txt '"たろう"' '"はなこ"' '"じろう"'
}

# Every level reset to 2, then the drill closed by its close box: the log is saved, no result window.
scenario_drill_closebox() {
  drill_fixture
  drill_start
  keys "$LOGIN" Return
  choose_set second
  local drill box
  drill=$(find_window "中学英単語")
  keys "$drill" alt+a alt+q r
  box=$(find_window "問題の初期化")
  keys "$box" y
  expect_window_gone "問題の初期化"
  close_window "$drill"
  expect_program_end
  expect_records "たろう 1.log" 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2
  [ ! -e "たろう 0.log" ] || fail "a log of the first set was written"
}

# Between two drills the teacher appends a word to the second set and inserts one by hand after its
# first word: at the second drill every level is still with its word, the new words at 2.
scenario_drill_follow() {
  drill_fixture
  drill_start
  keys "$LOGIN" Return
  choose_set second
  local drill result
  drill=$(find_window "中学英単語")
  keys "$drill" alt+x
  result=$(find_window "$TITLE_RESULT")
  close_window "$result"
  expect_program_end
  expect_records "たろう 1.log" "${LEVELS_45[@]}"
  write_records 中学英単語.csv "word,意味" "cat,ねこ" "ant,あり" "dog,いぬ" "egg,たまご" "fish,さかな" \
    "girl,女の子" "hand,手" "ink,インク" "jam,ジャム" "king,王様" "lemon,レモン" "milk,牛乳" "name,名前" \
    "orange,オレンジ" "pen,ペン" "queen,女王" "red,赤" "sun,太陽" "tree,木" "umbrella,かさ" "violin,バイオリン" \
    "water,水"
  drill_start
  keys "$LOGIN" Return
  choose_set second
  drill=$(find_window "中学英単語")
  keys "$drill" alt+x
  result=$(find_window "$TITLE_RESULT")
  close_window "$result"
  expect_program_end
  expect_records "たろう 1.log" 2 1 2 1 1 1 1 1 1 1 1 3 3 3 3 3 3 3 3 3 3 3 2
  # The levels from before the edit, kept by the follow-up; the second close kept its own on top.
  expect_records "backup/たろう 1.log.2" "${LEVELS_45[@]}"
  [ ! -e "follow/pending" ] || fail "the follow-up left its journal behind"
}

# The same windows at 200 %: the login and the drill window, photographed, then closed.
scenario_drill_hidpi() {
  export QT_SCALE_FACTOR=2
  drill_fixture
  start_program "$DRILL"
  local login select box drill
  login=$(find_window "$TITLE_LOGIN")
  shot "$login" drill-login-200
  keys "$login" Return
  select=$(find_window "$TITLE_SELECT")
  keys "$select" Down Return
  box=$(find_window "新規作成")
  keys "$box" Return
  drill=$(find_window "単語テスト")
  keys "$drill" alt+a
  shot "$drill" drill-answer-200
  close_window "$drill"
  expect_program_end
  expect_records "たろう 0.log" 2 2 2
  unset QT_SCALE_FACTOR
}

# Return alone presses the focused button all the way: 答えの表示, YES, the pass-end question's
# default はい, then 終了 after a Tab, and EXIT on the result.
scenario_drill_return_keys() {
  drill_fixture
  drill_start
  keys "$LOGIN" Return
  choose_set first
  local box drill result
  box=$(find_window "新規作成")
  keys "$box" Return
  drill=$(find_window "単語テスト")
  # 答えの表示, YES (the focus follows the drill), twice: the pass ends.
  keys "$drill" Return Return Return Return
  box=$(find_window "出題終了")
  keys "$box" Return
  expect_window_gone "出題終了"
  # A new pass: from 答えの表示 a Tab passes the idle YES and NO and lands on 終了.
  keys "$drill" Tab Return
  result=$(find_window "$TITLE_RESULT")
  expect_no_window "単語テスト"
  keys "$result" Return
  expect_program_end
  expect_records "たろう 0.log" 2 1 1
}

# A stray Escape or close request at the pass-end question answers nothing: the question stays and
# the drill goes on behind it until はい or いいえ is pressed.
scenario_drill_passend_escape() {
  drill_fixture
  drill_start
  keys "$LOGIN" Return
  choose_set first
  local box drill result
  box=$(find_window "新規作成")
  keys "$box" Return
  drill=$(find_window "単語テスト")
  answer_pass_yes "$drill"
  box=$(find_window "出題終了")
  keys "$box" Escape
  sleep 1
  box=$(find_window "出題終了" 1)
  close_window "$box"
  sleep 1
  box=$(find_window "出題終了" 1)
  find_window "単語テスト" 1 >/dev/null
  expect_no_window "$TITLE_RESULT"
  keys "$box" n
  result=$(find_window "$TITLE_RESULT")
  expect_records "たろう 0.log" 2 1 1
  keys "$result" alt+e
  expect_program_end
}

# Close requests on a busy machine: three busy loops share the cores while the drill is started
# again and again and its window is closed by its frame at once or at a random moment up to 0.3 s
# after it appears. Every request must end the program, the log saved as it was.
scenario_drill_close_loaded() {
  local tries=${E2E_CLOSE_TRIES:-4} i drill select delay waited
  start_busy_loops
  for ((i = 1; i <= tries; i++)); do
    mkdir -p "try$i"
    cd "try$i" || fail "cannot enter try$i"
    drill_fixture
    # The program's log of close requests tells a dropped request apart from one never sent.
    QT_LOGGING_RULES="kurumina.close.info=true" start_program "$DRILL"
    LOGIN=$(find_window "$TITLE_LOGIN")
    keys "$LOGIN" Return
    select=$(find_window "$TITLE_SELECT")
    keys "$select" Down Tab Down alt+e
    drill=$(find_window "中学英単語")
    delay=0
    [ "$i" -eq 1 ] || delay=$(printf '0.%02d' $((RANDOM % 31)))
    sleep "$delay"
    close_window "$drill"
    waited=0
    while running "$PROGRAM_PID" && [ $waited -lt 200 ]; do
      sleep 0.05
      waited=$((waited + 1))
    done
    running "$PROGRAM_PID" &&
      fail "try $i: the close request $delay s after the drill appeared was dropped; the program's log:
$(grep 'kurumina.close' "$E2E_LOG" | tail -n 12)"
    expect_program_end
    [ "$(grep -c 'kurumina.close: a close request reached "中学英単語"' "$E2E_LOG")" -eq "$i" ] ||
      fail "try $i: the program ended, but not by the close request reaching the drill window"
    expect_records "たろう 1.log" "${LEVELS_45[@]}"
    note "try $i: closed $delay s after it appeared"
    cd ..
  done
  stop_busy_loops
}

# Close requests that come while a box blocks their window, on a busy machine, over the sample data:
# the login window closed behind the 新規登録 box, the drill window closed behind 問題の初期化 (the
# first set, chosen with Down and Alt+E, after its first-time box), and the drill window closed 0.2 s
# after it appeared with the first-time box answered before it. A request behind a box is sent while
# the box still waits, as a busy machine has it when the box takes its answer late; the box is answered
# a moment later. Qt drops a request to a blocked window; the programs keep it until the box is
# answered, and every window must then close as its close box closes it, and the program end.
scenario_close_behind_box() {
  local tries=${E2E_CLOSE_TRIES:-12} i delay from
  start_busy_loops
  for ((i = 1; i <= tries; i++)); do
    mkdir -p "try$i"
    cd "try$i" || fail "cannot enter try$i"
    cp "$data"/* .
    delay=0
    [ "$i" -le 3 ] || delay=$(printf '0.%02d' $((RANDOM % 31)))
    from=$(wc -l <"$E2E_LOG")
    case $((i % 3)) in
      1) close_login_behind_box "$delay" ;;
      2) close_drill_behind_box "$delay" ;;
      0) close_drill_after_first_box ;;
    esac
    expect_request_carried_out "$i" "$from" "$CLOSED_TITLE"
    cd ..
  done
  stop_busy_loops
}

# The login window asked to close while 新規登録's box waits for a name; the name typed after it is
# kept, as the window's close saves the list.
close_login_behind_box() {
  local delay=$1 login input
  start_logged_drill
  login=$(find_window "$TITLE_LOGIN")
  keys "$login" alt+n
  input=$(find_window "New entrance")
  close_window "$login"
  sleep "$delay"
  type_text "$input" "jiro"
  keys "$input" Return
  CLOSED_TITLE=$TITLE_LOGIN
  expect_end_by_request
  expect_records ログイン.txt '"ゲスト"' '"jiro"'
}

# The sample's first set for the sample's learner, up to the drill window behind its first-time box.
open_first_set() {
  local select box
  start_logged_drill
  LOGIN=$(find_window "$TITLE_LOGIN")
  keys "$LOGIN" Return
  select=$(find_window "$TITLE_SELECT")
  # The first arrow key selects the first set and moves the focus to the select button.
  keys "$select" Down alt+e
  box=$(find_window "新規作成")
  keys "$box" Return
  DRILL_WINDOW=$(find_window "中学英単語1")
  CLOSED_TITLE=中学英単語1
}

# The drill window asked to close while 問題の初期化 waits; いいえ keeps the levels, then the window
# closes: its new log and one history line are written, and no result window comes.
close_drill_behind_box() {
  local delay=$1 box
  open_first_set
  keys "$DRILL_WINDOW" alt+q r
  box=$(find_window "問題の初期化")
  close_window "$DRILL_WINDOW"
  sleep "$delay"
  keys "$box" n
  expect_end_by_request
  expect_first_set_closed
}

# The request 0.2 s after the drill window appeared, nothing blocking it.
close_drill_after_first_box() {
  open_first_set
  sleep 0.2
  close_window "$DRILL_WINDOW"
  expect_end_by_request
  expect_first_set_closed
}

# The drill window's close ran its unload: the first set's new log, every level 2, and one history line.
expect_first_set_closed() {
  local levels=() k
  for ((k = 0; k < $(grep -c '' 中学英単語1.csv); k++)); do
    levels+=(2)
  done
  expect_records "ゲスト 0.log" "${levels[@]}"
  [ "$(grep -c '' "ゲスト 0.hst")" -eq 1 ] || fail "the drill's close did not write one history line"
}

# The program started with its log of close requests, which tells a kept request from a lost one.
start_logged_drill() {
  QT_LOGGING_RULES="kurumina.close.info=true" start_program "$DRILL"
}

# Waits for the program to end after the close request; one that goes on lost the request.
expect_end_by_request() {
  local waited=0
  while running "$PROGRAM_PID" && [ $waited -lt 200 ]; do
    sleep 0.05
    waited=$((waited + 1))
  done
  running "$PROGRAM_PID" && fail "the close request to \"$CLOSED_TITLE\" was lost; the program's log:
$(grep 'kurumina.close' "$E2E_LOG" | tail -n 12)"
  expect_program_end
}

# The try's part of the log: the request reached the window it was sent to.
expect_request_carried_out() {
  local try=$1 from=$2 title=$3 lines
  lines=$(tail -n +"$((from + 1))" "$E2E_LOG" | grep 'kurumina.close')
  grep -qxF "kurumina.close: a close request reached \"$title\"" <<<"$lines" ||
    fail "try $try: the program ended, but not by the request reaching \"$title\":
$lines"
  note "try $try: \"$title\" closed by its request"
}

# Three busy loops share the machine's cores while a scenario runs.
start_busy_loops() {
  local i
  BUSY_LOOPS=()
  for i in 1 2 3; do
    (while :; do :; done) &
    BUSY_LOOPS+=($!)
    E2E_PIDS+=($!)
  done
}

stop_busy_loops() {
  kill "${BUSY_LOOPS[@]}" 2>/dev/null
  wait "${BUSY_LOOPS[@]}" 2>/dev/null || true
}

game_start() {
  start_program "$JUMP"
  local splash select
  splash=$(find_window --class "kurumina-jump")
  shot "$splash" game-splash
  select=$(find_window "$TITLE_GAME_SELECT")
    shot "$select" game-select
  keys "$select" Down Return
  FIELD=$(find_window "Your score   0 point")
}

# The game left alone: the flyer sinks into the water at the 29th second and the shark eats it;
# the table is created with its five empty rows and gets no entry.
scenario_game_shark() {
  game_fixture
  game_start
  shot "$FIELD" game-field
  local box scores
  box=$(find_window "死亡" 45)
  keys "$box" Return
  scores=$(find_window "単語テスト")
  expect_no_window "Your score   0 point"
  expect_no_window "ハイスコア"
  shot "$scores" game-scores
  keys "$scores" alt+e
  expect_program_end
  expect_records "ﾗﾝｸ0.txt" '"名前なし",0' '"名前なし",0' '"名前なし",0' '"名前なし",0' '"名前なし",0'
}

# The field at 200 %, then closed by its close box: the game ends without a table and writes none.
scenario_game_hidpi() {
  export QT_SCALE_FACTOR=2
  game_fixture
  start_program "$JUMP"
  local select field
  select=$(find_window "$TITLE_GAME_SELECT")
  keys "$select" Down Return
  field=$(find_window "Your score   0 point")
  shot "$field" game-field-200
  close_window "$field"
  expect_program_end
  expect_no_window "単語テスト"
  [ ! -e "ﾗﾝｸ0.txt" ] || fail "a closed game wrote a high-score table"
  unset QT_SCALE_FACTOR
}

# An entry into the table. Being eaten scores 0, so the table holds two rows below 0: the new row goes
# between 100 and -50, and -200 leaves the table. Wrong answers sink the flyer fast, whatever is drawn.
scenario_game_entry() {
  game_fixture
  write_records "ﾗﾝｸ0.txt" '"ミカ",900' '"ケン",500' '"ユウ",100' '"ナナ",-50' '"リク",-200'
  game_start
  local presses=0 box input scores select
  while [ $presses -lt 60 ] && ! xdotool search --onlyvisible --name '^死亡$' >/dev/null 2>&1; do
    # The flyer can fall between two answers: the field's window goes before the box comes, and a
    # slow program (as under the sanitizers) leaves a moment with neither.
    xdotool getwindowname "$FIELD" >/dev/null 2>&1 || break
    keys "$FIELD" 1 2 3 1 2 || break
    note "$((presses + 5)) answers: $(xdotool getwindowname "$FIELD" 2>/dev/null || true)"
    presses=$((presses + 5))
    sleep 0.2
  done
  box=$(find_window "死亡" 45)
  keys "$box" Return
  input=$(find_window "ハイスコア")
  type_text "$input" "じろう"
  keys "$input" Return
  scores=$(find_window "単語テスト")
  shot "$scores" game-scores-entry
  keys "$scores" alt+r
  select=$(find_window "$TITLE_GAME_SELECT")
  expect_no_window "単語テスト"
  expect_records "ﾗﾝｸ0.txt" '"ミカ",900' '"ケン",500' '"ユウ",100' '"じろう",0' '"ナナ",-50'
  close_window "$select"
  expect_program_end
}

# ---------------------------------------------------------------------------------------------
# The set editor.

# Puts the text (with \t and \n as printf reads them) on the clipboard, as a spreadsheet's copy would.
set_clipboard() {
  [ -x "$SET_CLIPBOARD" ] || fail "set-clipboard is not built"
  local ready
  # shellcheck disable=SC2059
  coproc CLIPBOARD { printf "$1" | timeout 90 "$SET_CLIPBOARD" 2>>"${E2E_LOG:-/dev/null}"; }
  E2E_PIDS+=("$CLIPBOARD_PID")
  read -r -t "$E2E_STEP_LIMIT" ready <&"${CLIPBOARD[0]}" || fail "set-clipboard did not start"
  [ "$ready" = ready ] || fail "set-clipboard said $ready"
}

# A new set made of rows pasted from the clipboard, saved, then drilled in kurumina and played in
# kurumina-jump.
scenario_edit_paste_drill_play() {
  write_records 問題.txt "単語テスト"
  write_records 単語テスト.csv "word,意味" "apple,りんご" "book,本"
  write_records ログイン.txt '"たろう"'
  start_program "$EDIT"
  local editor input words saved login select drill box field
  # The first start opens the first set.
  editor=$(find_window "単語テスト - $TITLE_EDITOR")
  keys "$editor" alt+a
  input=$(find_window "問題集の追加")
  type_text "$input" "どうぶつ"
  keys "$input" Return
  expect_window_gone "問題集の追加"
  # The added set opens at once; the list is not saved yet, so the title says there are changes.
  words=$(find_window "*どうぶつ - $TITLE_EDITOR")
  shot "$words" edit-sets
  set_clipboard 'cat\tねこ\ndog\tいぬ\negg\tたまご\n'
  keys "$words" ctrl+v
  shot "$words" edit-words
  keys "$words" ctrl+s
  saved=$(find_window "どうぶつ - $TITLE_EDITOR")
  close_window "$saved"
  expect_program_end
  expect_records 問題.txt '"単語テスト"' '"どうぶつ"'
  expect_records どうぶつ.csv '"英単語","意味"' '"cat","ねこ"' '"dog","いぬ"' '"egg","たまご"'

  start_program "$DRILL"
  login=$(find_window "$TITLE_LOGIN")
  keys "$login" Return
  select=$(find_window "$TITLE_SELECT")
  keys "$select" Down Tab Down alt+e
  box=$(find_window "新規作成")
  keys "$box" Return
  drill=$(find_window "どうぶつ")
  close_window "$drill"
  expect_program_end
  expect_records "たろう 1.log" 2 2 2 2

  start_program "$JUMP"
  select=$(find_window "$TITLE_GAME_SELECT")
  # The first arrow key selects the first set and moves the focus to the select button.
  keys "$select" Down Tab Down alt+e
  field=$(find_window "Your score   0 point")
  close_window "$field"
  expect_program_end
}

# Rows pasted into the middle of a set a learner has drilled: the learner's levels stay with their
# words, and the new word starts at 2.
scenario_edit_insert_keeps_levels() {
  write_records 問題.txt "単語テスト"
  write_records 単語テスト.csv "word,意味" "apple,りんご" "book,本" "cat,ねこ"
  write_records ログイン.txt '"たろう"'
  write_records "たろう 0.log" 2 1 5 3
  start_program "$EDIT"
  local words saved
  # The set opens at the start, its first word the current row.
  words=$(find_window "単語テスト - $TITLE_EDITOR")
  # The first word is the current row: the pasted one goes after it.
  set_clipboard 'ant\tあり\n'
  keys "$words" ctrl+v
  words=$(find_window "*単語テスト - $TITLE_EDITOR")
  keys "$words" ctrl+s
  saved=$(find_window "単語テスト - $TITLE_EDITOR")
  close_window "$saved"
  expect_program_end
  expect_records 単語テスト.csv '"word","意味"' '"apple","りんご"' '"ant","あり"' '"book","本"' '"cat","ねこ"'
  expect_records "たろう 0.log" 2 1 2 5 3
}

# The editor at 200 %, a set open, photographed, then closed by its close box with nothing to save.
scenario_edit_hidpi() {
  export QT_SCALE_FACTOR=2
  write_records 問題.txt "単語テスト"
  write_records 単語テスト.csv "word,意味" "apple,りんご" "book,本" "cat,ねこ"
  start_program "$EDIT"
  local words
  words=$(find_window "単語テスト - $TITLE_EDITOR")
  shot "$words" edit-words-200
  close_window "$words"
  expect_program_end
  expect_records 単語テスト.csv "word,意味" "apple,りんご" "book,本" "cat,ねこ"
  unset QT_SCALE_FACTOR
}

# ---------------------------------------------------------------------------------------------
# With Orca listening: what it says is read from its log.

# One pass of the two-word set: each word when it is asked, its meaning when it is shown, F2's
# counter, the pass-end question and the result; no word is said twice when it is asked once.
scenario_drill_speech() {
  start_orca "$work_root/drill_speech-home"
  drill_fixture
  start_program "$DRILL"
  LOGIN=$(find_window "$TITLE_LOGIN")
  keys "$LOGIN" Return
  local select box drill first second result
  select=$(find_window "$TITLE_SELECT")
  keys "$select" Down Return
  box=$(find_window "新規作成")
  keys "$box" Return
  drill=$(find_window "単語テスト")
  expect_speech "^単語テスト frame\\.$"
  expect_speech "^(apple|book)\\.$"
  first=${SPOKEN%.}
  keys "$drill" alt+a
  expect_speech "^YES!! push button\\.$"
  expect_speech "^$([ "$first" = apple ] && echo りんご || echo 本)\\.$"
  keys "$drill" alt+y
  second=$([ "$first" = apple ] && echo book || echo apple)
  expect_speech "^答えの表示 push button\\.$"
  expect_speech "^$second\\.$"
  keys "$drill" F2
  expect_speech "^notification 1/2, 時間の制限なし\\.$"
  keys "$drill" alt+a
  expect_speech "^$([ "$second" = apple ] && echo りんご || echo 本)\\.$"
  keys "$drill" alt+y
  expect_speech "^もう一度やりますか？$"
  [ "$(times_spoken "$first.")" = 1 ] || fail "\"$first\" was said $(times_spoken "$first.") times"
  [ "$(times_spoken "$second.")" = 1 ] || fail "\"$second\" was said $(times_spoken "$second.") times"
  box=$(find_window "出題終了")
  keys "$box" n
  result=$(find_window "$TITLE_RESULT")
  expect_speech "^単語テスト   MASTER!!、達成率100％、おめでとうございます"
  keys "$result" alt+e
  expect_program_end
  stop_orca
  expect_records "たろう 0.log" 2 1 1
}

# Below Orca: the AT-SPI events themselves. The word comes with the focus of the answer button, the
# meaning as the description of YES as it takes the focus, and F2's counter as a notification shown
# where the focus stays.
scenario_drill_events() {
  start_event_listener "$work_root/drill_events-home"
  drill_fixture
  start_program "$DRILL"
  LOGIN=$(find_window "$TITLE_LOGIN")
  keys "$LOGIN" Return
  local select box drill
  select=$(find_window "$TITLE_SELECT")
  keys "$select" Down Return
  box=$(find_window "新規作成")
  keys "$box" Return
  drill=$(find_window "単語テスト")
  expect_event "^object:state-changed:focused\\|push button\\|答えの表示\\|(apple|book)$"
  keys "$drill" alt+a
  # A raw listener asks for the description as the focus moves, before the handler has given it;
  # the change follows at once (Orca, slower, reads the meaning with the focus).
  expect_event "^object:state-changed:focused\\|push button\\|YES!!\\|"
  expect_event "^object:property-change:accessible-description\\|push button\\|YES!!\\|(りんご|本)$"
  keys "$drill" F2
  expect_event "^object:state-changed:showing\\|notification\\|0/2, 時間の制限なし\\|"
  close_window "$drill"
  expect_program_end
  stop_orca
}

# The first question of a game: the word and the three meanings in their order with the keys, then
# after an answer whether it was right, the score and the next question.
scenario_game_speech() {
  start_orca "$work_root/game_speech-home"
  game_fixture
  start_program "$JUMP"
  local select word meaning
  select=$(find_window "$TITLE_GAME_SELECT")
  keys "$select" Down Return
  FIELD=$(find_window "Your score   0 point")
  expect_speech "^Your score   0 point\\.$"
  expect_speech "^(apple|book|cat|dog)、1 .+、2 .+、3 .+。1、2、3のキーで答えを選びます\\.$"
  word=${SPOKEN%%、*}
  case "$word" in apple) meaning=りんご ;; book) meaning=本 ;; cat) meaning=ねこ ;; *) meaning=いぬ ;; esac
  [[ "$SPOKEN" == *" $meaning、"* || "$SPOKEN" == *" $meaning。"* ]] || fail "the meaning of $word is not among the choices"
  keys "$FIELD" 1
  expect_speech "^notification (正解、100|不正解、0)点。(apple|book|cat|dog)、1 .+、2 .+、3 .+\\.$"
  close_window "$FIELD"
  expect_program_end
  stop_orca
}

for scenario in "${scenarios[@]}"; do
  declare -F "scenario_$scenario" >/dev/null || fail "no scenario $scenario"
  note "scenario $scenario"
  E2E_LOG="$work_root/$scenario.log"
  mkdir -p "$work_root"
  : >"$E2E_LOG"
  E2E_FAILURE_SHOT="$work_root/$scenario-failure.png"
  rm -f "$E2E_FAILURE_SHOT"
  enter_workdir "$work_root/$scenario"
  started=$SECONDS
  "scenario_$scenario"
  note "scenario $scenario passed in $((SECONDS - started))s"
done
