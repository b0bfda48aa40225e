#!/usr/bin/env bash
# Rebuilds resources/voc/*.vc1 (Windows-1251, CR LF) from their UTF-8 sources in
# resources/voc/utf8/. The .vc1 files are committed; run this after editing a source.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for source in "$root"/resources/voc/utf8/*.txt; do
  target="$root/resources/voc/$(basename "$source" .txt).vc1"
  sed 's/\r$//; s/$/\r/' "$source" | iconv -f UTF-8 -t CP1251 > "$target.tmp"
  mv "$target.tmp" "$target"
done
