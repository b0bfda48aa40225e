#!/usr/bin/env bash
# Rebuilds resources/voc/*.vc1 and *.ini (Windows-1251, CR LF) from their UTF-8 sources
# in resources/voc/utf8/. The converted files are committed; run this after editing a source.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for source in "$root"/resources/voc/utf8/*.txt "$root"/resources/voc/utf8/*.ini; do
  [ -e "$source" ] || continue
  name=$(basename "$source")
  case "$name" in *.txt) name="${name%.txt}.vc1" ;; esac
  target="$root/resources/voc/$name"
  sed 's/\r$//; s/$/\r/' "$source" | iconv -f UTF-8 -t CP1251 > "$target.tmp"
  mv "$target.tmp" "$target"
done
