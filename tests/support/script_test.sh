#!/usr/bin/env bash
# Runs a test script for CTest (e2e runs, install checks). The script skips with status 77 and its
# reason, which CTest reports as skipped; under KURUMINA_NO_SKIP=1 (CI, which installs every tool)
# that skip fails the test instead, as KURU_SKIP does for the Qt Test programs.
"$@"
status=$?
if [ "$status" -eq 77 ] && [ "${KURUMINA_NO_SKIP:-}" = 1 ]; then
  echo "FAIL: not run (status 77, reason above), and KURUMINA_NO_SKIP=1 makes that a failure" >&2
  exit 1
fi
exit "$status"
