# The screen reader in the real-window runs: Orca on the run's own session and accessibility bus,
# with speech off and its debug log on, so that a run reads what Orca would have said from the log's
# "SPEECH OUTPUT:" lines. Sourced by run_e2e.sh after e2e_lib.sh.

E2E_SPEECH_LIMIT=${E2E_SPEECH_LIMIT:-30}   # seconds to wait for one spoken line
ORCA_LOG=""
ORCA_READ=0   # speech lines already consumed by expect_speech
ORCA_PIDS=()  # the session bus and Orca of the current scenario

# Exits the scenario with the skip status (77) when Orca or the bus pieces are missing.
require_orca() {
  local tool
  for tool in orca script dbus-daemon /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "$tool" ]; then
      echo "SKIP: $tool is not installed (scripts/setup installs orca and at-spi2-core)" >&2
      exit 77
    fi
  done
}

# A private session bus (the accessibility bus is started from it on request) and a scratch HOME so
# that no one's settings play a part.
start_session_bus() {
  local home=$1 bus
  rm -rf "$home"
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache"
  bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null) ||
    fail "no private session bus"
  export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
  ORCA_PIDS=("${bus##*$'\n'}")
  E2E_PIDS+=("${bus##*$'\n'}")
  # Qt offers its accessibility tree whatever the desktop setting says.
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  # In a sanitizer build, Qt's own AT-SPI bridge keeps a few allocations to the end that the leak
  # checker reports; the runs without a screen reader keep the leak check.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# Orca on that bus, with its debug log in $ORCA_LOG.
start_orca() {
  require_orca
  local home=$1 waited
  start_session_bus "$home"
  ORCA_LOG="$home/orca-debug.log"
  ORCA_READ=0
  # Orca refuses to start beside another of the same user; one that a scenario just before ended may
  # still be on its way out.
  waited=0
  while pgrep -u "$(id -u)" -x orca >/dev/null; do
    [ $waited -lt 200 ] || fail "another orca is still running"
    sleep 0.05
    waited=$((waited + 1))
  done
  # Orca writes its log through a buffer, which a file fills only now and then; a terminal as the log
  # gets every line at once, and script copies what reaches it into the log file as it comes.
  script -qfec "exec orca --debug-file /dev/tty -d speech" "$ORCA_LOG" </dev/null >"$home/orca.out" 2>&1 &
  local orca_pid=$!
  ORCA_PIDS+=("$orca_pid")
  E2E_PIDS+=("$orca_pid")
  waited=0
  until grep -q "Startup complete" "$ORCA_LOG" 2>/dev/null; do
    running "$orca_pid" || fail "orca ended at its start: $(tail -3 "$home/orca.out")"
    [ $waited -lt 400 ] || fail "orca did not start"
    sleep 0.05
    waited=$((waited + 1))
  done
  note "orca started, log $ORCA_LOG"
}

# An AT-SPI listener on the session bus writing each presented event to $EVENT_LOG, one a line:
# event|role|name|description.
start_event_listener() {
  local home=$1 waited=0
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    { echo "SKIP: python3-gi and gir1.2-atspi-2.0 are not installed" >&2; exit 77; }
  start_session_bus "$home"
  EVENT_LOG="$home/events.log"
  EVENT_READ=0
  /usr/bin/python3 "$here/atspi_listener.py" "$EVENT_LOG" 2>"$home/listener.err" &
  ORCA_PIDS+=("$!")
  E2E_PIDS+=("$!")
  until grep -q '^listening$' "$EVENT_LOG" 2>/dev/null; do
    [ $waited -lt 200 ] || fail "the AT-SPI listener did not start: $(cat "$home/listener.err")"
    sleep 0.05
    waited=$((waited + 1))
  done
}

# Waits for the next event line matching the extended regular expression (see expect_speech).
expect_event() {
  local pattern=$1 deadline found
  deadline=$((SECONDS + E2E_SPEECH_LIMIT))
  while [ $SECONDS -le $deadline ]; do
    found=$(SPEECH_PATTERN=$pattern awk -v from="$EVENT_READ" \
      'NR > from && $0 ~ ENVIRON["SPEECH_PATTERN"] { print NR "\t" $0; exit }' "$EVENT_LOG")
    if [ -n "$found" ]; then
      EVENT_READ=${found%%$'\t'*}
      note "event: ${found#*$'\t'}"
      return 0
    fi
    sleep 0.1
  done
  echo "events since the last check:" >&2
  tail -n +"$((EVENT_READ + 1))" "$EVENT_LOG" >&2
  fail "no event /$pattern/ within ${E2E_SPEECH_LIMIT}s"
}

# Ends Orca or the listener and the bus, so that the next scenario starts its own; only one Orca runs
# on a session.
stop_orca() {
  local i pid waited
  for ((i = ${#ORCA_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${ORCA_PIDS[i]}
    # Orca runs under script(1): end Orca itself and let script reap it, so that no ended Orca is left
    # waiting for a parent (Orca counts even those as another screen reader).
    if pkill -TERM -P "$pid" 2>/dev/null; then
      for ((waited = 0; waited < 100; waited++)); do
        running "$pid" || break
        sleep 0.05
      done
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  ORCA_PIDS=()
  unset DBUS_SESSION_BUS_ADDRESS
}

# Every spoken line so far, one a line, as Orca logged it: the text without its quotes.
spoken_lines() {
  { grep -a "SPEECH OUTPUT: '" "$ORCA_LOG" 2>/dev/null || true; } | tr -d '\r' |
    sed -E "s/.*SPEECH OUTPUT: '(.*)'( ?\{.*)?$/\1/"
}

# Waits for the next spoken line that matches the extended regular expression and leaves it in
# SPOKEN; lines before it are passed over, the line and those before it are not read again.
expect_speech() {
  local pattern=$1 limit=${2:-$E2E_SPEECH_LIMIT} deadline found
  deadline=$((SECONDS + limit))
  while [ $SECONDS -le $deadline ]; do
    # The pattern goes through the environment: awk -v would take its backslashes as escapes.
    found=$(spoken_lines | SPEECH_PATTERN=$pattern awk -v from="$ORCA_READ" \
      'NR > from && $0 ~ ENVIRON["SPEECH_PATTERN"] { print NR "\t" $0; exit }')
    if [ -n "$found" ]; then
      ORCA_READ=${found%%$'\t'*}
      SPOKEN=${found#*$'\t'}
      note "orca said: $SPOKEN"
      return 0
    fi
    sleep 0.1
  done
  echo "orca said since the last check:" >&2
  spoken_lines | tail -n +"$((ORCA_READ + 1))" >&2
  fail "orca did not say /$pattern/ within ${limit}s"
}

# Counts the spoken lines so far that are exactly TEXT.
times_spoken() {
  spoken_lines | grep -cxF -- "$1" || true
}
