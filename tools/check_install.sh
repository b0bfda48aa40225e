#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix, the desktop entry and
# the AppStream file through their validators, the manual page, the completion, the licence
# and the changelog in their places, then the installed binary run from there with a fresh
# home: it finds its shipped data beside itself, keeps the user's files in $XDG_DATA_HOME/vyr
# and writes no desktop entry of its own.
set -u
build=$1
version=$2
modules=$3  # the folder of the modules under the prefix (lib/x86_64-linux-gnu/vyr)
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
for file in bin/vyr "$modules/vyr_commands.so" "$modules/vyr_qr.so" "$modules/vyr_gui.so" \
            share/applications/vyr.desktop share/mime/packages/vyr.xml \
            share/icons/hicolor/256x256/apps/vyr.png share/icons/hicolor/16x16/apps/vyr.png \
            share/icons/hicolor/scalable/apps/vyr.svg \
            share/metainfo/ru.vyr.Vyr.metainfo.xml share/vyr/0401060.kym share/vyr/0401061.kym \
            share/vyr/voc/kbk.vc1 share/vyr/voc/bnkseek.dbf share/vyr/help/index.html \
            share/vyr/samples/payment-order.kyd share/man/man1/vyr.1.gz share/bash-completion/completions/vyr \
            share/doc/vyr/copyright share/doc/vyr/changelog.Debian.gz share/lintian/overrides/vyr; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
[ -z "$(find "$prefix/lib" -maxdepth 1 -name '*.so*')" ] || fail "a module in lib/ itself, where the dynamic linker looks"
# The manual page and the changelog gzipped at the highest level, as Debian wants them.
gzip -dc "$prefix/share/man/man1/vyr.1.gz" | cmp -s - "$build/vyr.1" || fail "share/man/man1/vyr.1.gz is not the build's page"
for file in share/man/man1/vyr.1.gz share/doc/vyr/changelog.Debian.gz; do
  [ "$(od -An -tu1 -j8 -N1 "$prefix/$file" | tr -d ' ')" = 2 ] || fail "$file is not compressed with gzip -9"
done
gzip -dc "$prefix/share/doc/vyr/changelog.Debian.gz" | head -n 1 | grep -q "^vyr ($version-[0-9]*) " ||
  fail "the changelog's newest entry is not of version $version"
gzip -dc "$prefix/share/doc/vyr/changelog.Debian.gz" | grep -q '@[A-Z_]*@' && fail "a placeholder left in the changelog"
# The licence: GPL-3.0-or-later, machine-readable in the package, the text at the root.
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$prefix/share/doc/vyr/copyright" ||
  fail "the copyright file is not machine-readable"
grep -qx 'License: GPL-3+' "$prefix/share/doc/vyr/copyright" || fail "the copyright file names no GPL-3+"
cmp -s "$source/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the text of the GPL version 3"
metainfo=$prefix/share/metainfo/ru.vyr.Vyr.metainfo.xml
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the AppStream file names another licence"
grep -q '@[A-Z_]*@' "$metainfo" && fail "a placeholder left in the AppStream file"
# Each screenshot the AppStream file names is shipped under share/vyr/screenshots.
screenshots=$(sed -n 's#.*<image>.*/\([^/<]*\)</image>.*#\1#p' "$metainfo")
[ -n "$screenshots" ] || fail "the AppStream file names no screenshot"
for name in $screenshots; do
  [ -s "$prefix/share/vyr/screenshots/$name" ] || fail "screenshot $name not shipped"
done
# Every shipped data file of the build's program folder (print layouts, vocabularies, help, the
# gallery's templates) is installed under share/vyr; what a run writes there is not shipped.
while IFS= read -r -d '' file; do
  relative=${file#"$build/vyr/"}
  case "$relative" in
    vyr | vyr_*.so | vyr_l.ini | hist/* | journal/* | banks/* | groups/* | gallery/*) continue ;;
  esac
  [ -e "$prefix/share/vyr/$relative" ] || fail "shipped but not installed: $relative"
done < <(find "$build/vyr" -type f -print0)
desktop-file-validate "$prefix/share/applications/vyr.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/ru.vyr.Vyr.metainfo.xml" || fail "appstreamcli validate"
grep -q '^Exec=vyr %f$' "$prefix/share/applications/vyr.desktop" || fail "the entry starts vyr from PATH"

# The installed program on a fresh home, no display.
unset DISPLAY VYR_HOME XDG_DATA_HOME XDG_CONFIG_HOME
export HOME=$work/home
mkdir -p "$HOME"
vyr=$prefix/bin/vyr
[ "$("$vyr" --version | head -n 1)" = "vyr $version" ] || fail "--version"
"$vyr" --check "$prefix/share/vyr/samples/payment-order.kyd" >"$work/check.out" 2>&1
[ $? -le 1 ] || { cat "$work/check.out"; fail "--check could not use the sample"; }
"$vyr" --pdf "$work/order.pdf" "$prefix/share/vyr/samples/payment-order.kyd" --copies 1 >"$work/pdf.out" 2>&1 ||
  { cat "$work/pdf.out"; fail "--pdf did not find the print template in share/vyr"; }
[ -s "$work/order.pdf" ] || fail "no PDF written"
"$vyr" --reindex >"$work/reindex.out" 2>&1 || { cat "$work/reindex.out"; fail "--reindex did not find the module of the commands in $modules"; }

# The window, started and ended: the user's folder gets the vocabularies, the desktop no entry.
QT_QPA_PLATFORM=offscreen timeout 5 "$vyr" >"$work/window.out" 2>&1
[ -f "$HOME/.local/share/vyr/voc/kbk.vc1" ] || { cat "$work/window.out"; fail "vocabularies not in ~/.local/share/vyr/voc"; }
[ ! -e "$HOME/.local/share/applications/vyr.desktop" ] || fail "a per-user desktop entry was written"
[ -z "$(find "$prefix" -newer "$work/install.log" -type f)" ] || fail "the program wrote into its installed folders"

[ "$failures" -eq 0 ] && echo "installation checked"
[ "$failures" -eq 0 ]
