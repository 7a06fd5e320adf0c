#!/usr/bin/env bash
# The project's sources include the database library's area headers (database/include/brunok/*.h) of the
# names they use, never the umbrella brunok.h, so that a change to one area recompiles only its users.
set -eu
root=$1
found=$(grep -rl --include='*.cpp' --include='*.cc' --include='*.h' -e '#include "brunok/brunok.h"' \
          --exclude-dir='build*' --exclude-dir='.git' "$root" | grep -v '/database/include/brunok/' || true)
if [ -n "$found" ]; then
  echo "these include brunok/brunok.h; include the area headers of the names they use instead:"
  echo "$found" | sed "s|^$root/||"
  exit 1
fi
echo "no source includes the umbrella header"
