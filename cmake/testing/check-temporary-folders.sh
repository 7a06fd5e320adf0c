#!/bin/sh
# Two copies of a test that write one file name into the temporary folder at once, started by the
# launcher directly and through a test server: each must read back its own text.
# Usage: check-temporary-folders.sh LAUNCHER PROBE
set -eu
launcher=$1
probe=$2
sync=$(mktemp -d "${TMPDIR:-/tmp}/probe-sync.XXXXXX")
trap 'rm -rf "$sync"' EXIT
status=0
for mode in direct --serve; do
  [ "$mode" = direct ] && mode=
  mkdir "$sync/run$mode"
  PROBE_SYNC=$sync/run$mode PROBE_TOKEN=A PROBE_OTHER=B "$launcher" $mode "$probe" &
  first=$!
  PROBE_SYNC=$sync/run$mode PROBE_TOKEN=B PROBE_OTHER=A "$launcher" $mode "$probe" || status=1
  wait "$first" || status=1
done
exit $status
