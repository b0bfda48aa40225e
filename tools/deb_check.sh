#!/usr/bin/env bash
# The package in a clean Debian 12: a minimal tree made with mmdebstrap from the Debian
# mirror apt uses, the .deb installed into it with its dependencies (its manual page,
# completion, licence, changelog and scalable icon in place, no maintainer scripts), then
# `vyr --version`, `vyr --check` and `vyr --pdf` on the shipped sample run inside the tree.
set -eu
build=$1
deb=$(ls -t "$build"/vyr_*.deb | head -n 1)
[ -f "$deb" ] || { echo "no package in $build: run make deb" >&2; exit 1; }
deb=$(realpath "$deb")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s)
name=$(basename "$deb")
mmdebstrap --variant=apt \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends /tmp/$name" \
  --customize-hook='chroot "$1" vyr --version' \
  --customize-hook='chroot "$1" sh -c "for f in /usr/share/man/man1/vyr.1.gz /usr/share/bash-completion/completions/vyr /usr/share/doc/vyr/copyright /usr/share/doc/vyr/changelog.Debian.gz /usr/share/icons/hicolor/scalable/apps/vyr.svg; do test -s \$f || { echo missing \$f; exit 1; }; done"' \
  --customize-hook='chroot "$1" sh -c "! ls /var/lib/dpkg/info/vyr.postinst /var/lib/dpkg/info/vyr.postrm 2>/dev/null"' \
  --customize-hook='chroot "$1" sh -c "vyr --check /usr/share/vyr/samples/payment-order.kyd; test \$? -le 1"' \
  --customize-hook='chroot "$1" sh -c "HOME=/tmp vyr --pdf /tmp/order.pdf /usr/share/vyr/samples/payment-order.kyd --copies 1 && test -s /tmp/order.pdf"' \
  bookworm "$work/tree.tar"
echo "the package installs and runs in a clean Debian 12 tree ($(( $(date +%s) - start )) s)"
