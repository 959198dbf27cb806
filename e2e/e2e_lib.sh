# Shared steps of the real-window runs: a private X display, the built programs started in a scratch
# working folder, keys and close requests as a person would give them, screenshots and byte checks.
# Sourced by run_e2e.sh and by the install checks; every function fails the run with a message.

E2E_STEP_LIMIT=${E2E_STEP_LIMIT:-20}   # seconds to wait for one window to come or go
E2E_PROGRAM_LIMIT=${E2E_PROGRAM_LIMIT:-90}   # seconds a program may run at most
E2E_PIDS=()
E2E_XVFB_PID=""

# Ends the run; the whole screen goes to E2E_FAILURE_SHOT first, to show what was on it.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_FAILURE_SHOT:-}" ] && [ -n "$E2E_XVFB_PID" ]; then
    import -silent -window root "$E2E_FAILURE_SHOT" 2>/dev/null && echo "screen at the failure: $E2E_FAILURE_SHOT" >&2
  fi
  exit 1
}

note() {
  echo "-- $*"
}

# The window captions ($TITLE_LOGIN, $TITLE_SELECT, $TITLE_RESULT, $TITLE_GAME_SELECT) as the build
# wrote them from the headers the windows take them from.
load_titles() {
  local titles="$1/e2e/e2e_titles.sh"
  [ -r "$titles" ] || fail "$titles is missing: build the target e2e-titles-script"
  # shellcheck source=/dev/null
  . "$titles"
}

# The install checks' common start: "check_x.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR" gives $build,
# $source and an emptied $scratch (all absolute), with the program log and the failure shot in it.
start_install_check() {
  build=$(cd "$1" && pwd)
  source=$(cd "$2" && pwd)
  E2E_CLOSE_REQUEST="$build/e2e/close-request"
  load_titles "$build"
  rm -rf "$3"
  mkdir -p "$3"
  scratch=$(cd "$3" && pwd)
  E2E_LOG="$scratch/programs.log"
  E2E_FAILURE_SHOT="$scratch/failure.png"
}

# True while the process runs; an ended child stays visible to kill -0 until it is waited for.
running() {
  local stat state
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  state=${stat##*) }
  [ "${state:0:1}" != Z ]
}

# Ends what this run started, newest first; the trap calls it however the run ends. A program runs
# under timeout, which passes the TERM on to it.
e2e_cleanup() {
  # Runs under the caller's set -e, where the status of a killed process would stop it half-way.
  set +e
  local pid i waited
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    kill -0 "$pid" 2>/dev/null || continue
    kill -TERM "$pid" 2>/dev/null
    waited=0
    while running "$pid" && [ $waited -lt 40 ]; do
      sleep 0.05
      waited=$((waited + 1))
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [ -n "$E2E_XVFB_PID" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  return 0
}

# Starts Xvfb on a display number of its own, away from the low numbers that desktops and other
# runs take, and points DISPLAY at it once the server answers.
start_display() {
  local attempt number waited
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    number=$((200 + RANDOM % 700))
    [ ! -e "/tmp/.X$number-lock" ] || continue
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    waited=0
    while kill -0 "$E2E_XVFB_PID" 2>/dev/null && [ $waited -lt 100 ]; do
      if DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$number"
        export QT_QPA_PLATFORM=xcb
        export LC_ALL=C.UTF-8
        note "display $DISPLAY"
        return 0
      fi
      sleep 0.05
      waited=$((waited + 1))
    done
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
  done
  fail "Xvfb did not start"
}

# Text as the programs store it: Shift_JIS. Records are given one per argument and end in CR LF.
sjis_records() {
  local record
  for record in "$@"; do
    printf '%s\r\n' "$record"
  done | iconv -f UTF-8 -t CP932
}

write_records() {
  local file=$1
  shift
  sjis_records "$@" >"$file" || fail "cannot write fixture $file"
}

# Compares a file of the working folder byte for byte with the records given.
expect_records() {
  local file=$1
  shift
  [ -f "$file" ] || fail "$file was not written"
  if ! cmp -s "$file" <(sjis_records "$@"); then
    echo "expected:" >&2
    sjis_records "$@" | od -c | head -20 >&2
    echo "found:" >&2
    od -c "$file" | head -20 >&2
    fail "$file differs"
  fi
  note "$file as expected"
}

# Starts a program in the current folder, bounded in time; its pid is PROGRAM_PID.
start_program() {
  local binary=$1
  shift
  [ -x "$binary" ] || fail "no program at $binary"
  timeout "$E2E_PROGRAM_LIMIT" "$binary" "$@" >>"${E2E_LOG:-/dev/null}" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

# Waits for the program to end by itself and checks that it ended normally.
expect_program_end() {
  local pid=${1:-$PROGRAM_PID} status=0
  wait "$pid" || status=$?
  [ $status -ne 124 ] && [ $status -ne 137 ] || fail "the program did not end in time"
  [ $status -eq 0 ] || fail "the program ended with status $status"
  note "program ended"
}

regex_quote() {
  printf '%s' "$1" | sed 's/[][\.*^$?+(){}|/]/\\&/g'
}

# Prints the id of the visible window titled exactly NAME, waiting for it to appear. With
# --class, NAME is the program's window class instead: the splash windows have no title.
find_window() {
  local by=--name
  if [ "$1" = --class ]; then
    by=--class
    shift
  fi
  local name=$1 limit=${2:-$E2E_STEP_LIMIT} pattern ids
  pattern="^$(regex_quote "$name")\$"
  local deadline=$((SECONDS + limit))
  while [ $SECONDS -le $deadline ]; do
    ids=$(xdotool search --onlyvisible "$by" "$pattern" 2>/dev/null || true)
    if [ -n "$ids" ]; then
      printf '%s\n' "$ids" | tail -n1
      return 0
    fi
    [ -z "${PROGRAM_PID:-}" ] || running "$PROGRAM_PID" || fail "the program ended while waiting for \"$name\""
    sleep 0.05
  done
  fail "no window \"$name\" within ${limit}s"
}

# Waits until no visible window is titled NAME any more.
expect_window_gone() {
  local name=$1 pattern
  pattern="^$(regex_quote "$name")\$"
  local deadline=$((SECONDS + E2E_STEP_LIMIT))
  while xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do
    [ $SECONDS -le $deadline ] || fail "window \"$name\" is still open"
    sleep 0.05
  done
}

expect_no_window() {
  local name=$1
  if xdotool search --onlyvisible --name "^$(regex_quote "$name")\$" >/dev/null 2>&1; then
    fail "unexpected window \"$name\""
  fi
}

# Gives the window the keyboard focus (there is no window manager) and presses the keys in turn.
keys() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --clearmodifiers --delay 60 "$@"
}

# A character beyond the keyboard (kana) is bound to a spare key for its key press only and then
# taken back; a busy program that reads the key map late would find the key empty, so such text is
# typed slowly enough for the map to be read while the character is still on it.
type_text() {
  local window=$1 text=$2 delay=60
  LC_ALL=C.UTF-8 grep -q '[^ -~]' <<<"$text" && delay=400
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool type --delay "$delay" "$text"
}

# The close box: the window is asked to close, exactly as a window manager would ask it.
close_window() {
  "$E2E_CLOSE_REQUEST" "$1" || fail "cannot send the close request to window $1"
}

# A screenshot of one window into E2E_SHOTS, when screenshots are asked for.
shot() {
  capture "$2" -window "$1"
}

# A screenshot of a window with the menu it has open: the screen cut to the window and every
# other window the program shows (a menu is a window of its own, outside its window's bounds).
shot_with_popup() {
  local window=$1 name=$2 id left=100000 top=100000 right=0 bottom=0 X Y WIDTH HEIGHT SCREEN
  [ -n "${E2E_SHOTS:-}" ] || return 0
  # The menu is measured once it has opened.
  sleep 0.3
  for id in $window $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$X" -lt "$left" ] && left=$X
    [ "$Y" -lt "$top" ] && top=$Y
    [ $((X + WIDTH)) -gt "$right" ] && right=$((X + WIDTH))
    [ $((Y + HEIGHT)) -gt "$bottom" ] && bottom=$((Y + HEIGHT))
  done
  capture "$name" -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage
}

# Takes screenshot NAME with import's further arguments into E2E_SHOTS, when screenshots are asked for.
capture() {
  local name=$1
  shift
  [ -n "${E2E_SHOTS:-}" ] || return 0
  mkdir -p "$E2E_SHOTS"
  # Lets the window finish painting after it became visible.
  sleep 0.3
  if ! import -silent "$@" "$E2E_SHOTS/$name.png" 2>/dev/null; then
    [ -z "${E2E_SHOTS_REQUIRED:-}" ] || fail "no screenshot $name"
    echo "warning: no screenshot $name" >&2
    return 0
  fi
  note "screenshot $name"
}

# A fresh scratch working folder; the current folder becomes it.
enter_workdir() {
  local dir=$1
  rm -rf "$dir"
  mkdir -p "$dir"
  cd "$dir" || fail "cannot enter $dir"
}
