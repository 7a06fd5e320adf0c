#!/usr/bin/env bash
# The shared library exports exactly the functions its header declares with its export macro (the third
# argument, TAMSIL_API when left out). Weak copies of standard-library templates and the type information
# and tables that the framework's exceptions need across libraries are the compiler's, not exports of ours.
set -eu
library=$1
header=$2
macro=${3:-TAMSIL_API}

declared=$(sed -n "s/^$macro //p" "$header" |
           sed 's/__attribute__(([^)]*))//g' |
           sed -n 's/^[^(]*[^A-Za-z0-9_]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' | sort -u)
exported=$(nm -D --defined-only "$library" | awk '{ print $NF }' |
           grep -Ev '^(_init|_fini|_edata|_end|__bss_start)$' |
           grep -Ev '^_Z(St|NSt|NKSt|ZNSt|TI|TS|TV)' | sort -u)

missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
extra=$(comm -13 <(echo "$declared") <(echo "$exported"))
status=0
if [ -n "$missing" ]; then
  echo "declared in $(basename "$header") but not exported:"
  echo "$missing"
  status=1
fi
if [ -n "$extra" ]; then
  echo "exported but not declared in $(basename "$header"):"
  echo "$extra"
  status=1
fi
[ $status -eq 0 ] && echo "$(echo "$declared" | wc -l) exports, all declared and nothing else"
exit $status
