#!/usr/bin/env bash
# Runs one test program with a data root of its own, so tests never share or keep state.
set -u
base=${QUILLAR_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$base"
root=$(mktemp -d "$base/root.XXXXXX")
export QUILLAR_ROOT="$root"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TZ=${TZ:-Europe/Berlin}
"$@"
status=$?
rm -rf "$root"
exit $status
