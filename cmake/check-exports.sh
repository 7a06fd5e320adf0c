#!/usr/bin/env bash
# Fails when two of our libraries export one name; the plug-ins' entry points are meant to repeat.
set -eu
dir=$1
shopt -s nullglob nocaseglob
files=("$dir"/*.so "$dir"/*.n32)
if [ ${#files[@]} -eq 0 ]; then
  echo "no libraries in $dir"
  exit 0
fi
dupes=$(for f in "${files[@]}"; do
          nm -D --defined-only "$f" | awk -v lib="$(basename "$f")" '$2 ~ /^[TDBR]$/ { print $3, lib }'
        done |
        awk '$1 !~ /^(GetInfoBlock|IsOKWith|ModifyKey|GetDisplay|DoDialog|Esser|GetHelpID|_init|_fini|_edata|_end|__bss_start)$/' |
        sort | awk '$1 == prev { print $1 ": " prevlib ", " $2 } { prev = $1; prevlib = $2 }')
if [ -n "$dupes" ]; then
  echo "exported by more than one library:"
  echo "$dupes"
  exit 1
fi
echo "${#files[@]} libraries, no name exported twice"
