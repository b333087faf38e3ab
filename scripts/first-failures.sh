#!/usr/bin/env bash
# Prints, for each test named in ctest's list of failed tests, the first lines
# that its run printed in a ctest log made with --output-on-failure: the reason
# of a failure that a second run then hid. A run that printed nothing at all
# is said so (under Wine: the program did not start).
# Usage: first-failures.sh CTEST_LOG LAST_TESTS_FAILED_LOG
set -euo pipefail
log=$1
list=$2
while IFS= read -r entry; do
  name=${entry#*:}
  echo "-- $name"
  # The test's status line, then its output up to the next test's status line.
  block=$(awk -v name="$name" '
    /^ *[0-9]+\/[0-9]+ Test +#/ { inside = (index($0, " " name " ") > 0); if (inside) print; next }
    /^ *Start +[0-9]+:/ { next }
    /tests passed|tests failed/ { inside = 0 }
    inside { print }
  ' "$log")
  reason=$(printf '%s\n' "$block" | sed -n '2,$p' | grep -vE '^\s*$' | grep -E 'Failure|Expected|Which is|error|Error|Exception|SKIPPED|exit|Failed|Timeout|Subprocess' | head -n 12 || true)
  # sed reads the whole block: head would leave a long block's writer to die
  # of SIGPIPE, which pipefail turns into this script's failure.
  status=$(printf '%s\n' "$block" | sed -En '1{s/.*\*\*\*//; s/ +[0-9.]+ sec$//; p}')
  if [ -z "$(printf '%s\n' "$block" | sed -n '2,$p' | grep -vE '^\s*$' || true)" ]; then
    echo "   first run: ${status:-failed}, with no output (the program did not start)"
  else
    echo "   first run: ${status:-failed}"
    printf '%s\n' "${reason:-$(printf '%s\n' "$block" | sed -n '2,13p')}" | sed 's/^/   | /'
  fi
done < "$list"
