#!/usr/bin/env bash
# The package of a build folder, made by CPack into a temporary folder (the build's own
# packages are left alone), through tools/lint_package.sh. The build of `make test` is not
# hardened, so only lintian runs here; make deb-check checks the hardened package of make deb.
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v lintian >/dev/null || { echo "FAIL lintian is missing (make deps installs it)"; exit 1; }
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/vyr_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL CPack made no package"; exit 1; }
"$(dirname "$0")/lint_package.sh" "$deb"
