#!/usr/bin/env bash
# The project's sources include the database library's area headers (database/include/brunok/*.h) of the
# names they use, never the umbrella brunok.h, so that a change to one area recompiles only its users.
# Build trees (any folder holding a CMakeCache.txt or CMakeFiles, whatever its name) are skipped: they
# hold generated sources, such as the one that compiles brunok.h on its own.
set -eu
root=$1
found=$(find "$root" -type d \( -name .git -o -exec test -e '{}/CMakeCache.txt' ';' -o -exec test -d '{}/CMakeFiles' ';' \) -prune -o \
          -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' \) -print0 |
        xargs -0 -r grep -l -e '#include "brunok/brunok.h"' | grep -v '/database/include/brunok/' || true)
if [ -n "$found" ]; then
  echo "these include brunok/brunok.h; include the area headers of the names they use instead:"
  echo "$found" | sed "s|^$root/||"
  exit 1
fi
echo "no source includes the umbrella header"
