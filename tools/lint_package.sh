#!/usr/bin/env bash
# The package through lintian: any error or warning fails, except the tags that
# debian/vyr.lintian-overrides (shipped in the package as share/lintian/overrides/vyr) lists,
# each under a comment that says why; an override lintian no longer needs fails too, so the
# list stays short and true. With --hardening, the executable and the modules are checked by
# hardening-check as well: fortified functions, stack protector, read-only relocations bound
# at once, a position-independent executable (what Debian 12's dpkg-buildflags sets).
#   tools/lint_package.sh PACKAGE.deb [--hardening]
set -u
deb=$1
hardening=${2:-}
here=$(cd "$(dirname "$0")/.." && pwd)
overrides=$here/debian/vyr.lintian-overrides
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
command -v lintian >/dev/null || { echo "FAIL lintian is missing (make deps installs it)"; exit 1; }
[ -f "$deb" ] || { echo "FAIL no package $deb"; exit 1; }

# Every override has its reason on the comment line right above it.
awk '/^[[:space:]]*$/ {reason = 0; next}
     /^#/ {reason = 1; next}
     { if (!reason) { print FILENAME ":" NR ": an override without a reason above it: " $0; bad = 1 } reason = 0 }
     END { exit bad }' "$overrides" || failures=$((failures + 1))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Infos too, for the overrides it reports as unused; the root warning of lintian left out.
lintian -I --fail-on none "$deb" 2>&1 | grep -v '^running with root privileges' >"$work/lintian.out"
grep -E '^[EW]: ' "$work/lintian.out" >"$work/faults"
grep -E '^I: .*(unused-override|mismatched-override)' "$work/lintian.out" >>"$work/faults"
if [ -s "$work/faults" ]; then
  cat "$work/faults"
  fail "lintian: $(wc -l <"$work/faults") errors, warnings or stale overrides (not listed with a reason in debian/vyr.lintian-overrides)"
fi
# The overrides must be the ones the package ships, or lintian checked other ones.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/vyr >"$work/shipped" 2>/dev/null ||
  fail "the package ships no share/lintian/overrides/vyr"
cmp -s "$work/shipped" "$overrides" || fail "the package's lintian overrides are not debian/vyr.lintian-overrides"

if [ "$hardening" = --hardening ]; then
  # Lintian's own hardening tags (infos) on any binary: functions left unfortified where the
  # sizes are known, no relro, no immediate binding, no PIE.
  if grep -E '^[EWI]: .* hardening-' "$work/lintian.out"; then fail "lintian finds a binary not hardened"; fi
  if command -v hardening-check >/dev/null; then
    dpkg-deb -x "$deb" "$work/tree"
    binaries=$(find "$work/tree/usr/bin" "$work/tree/usr/lib" -type f \( -name vyr -o -name '*.so' \))
    [ -n "$binaries" ] || fail "no executable or module in the package"
    # Stack protector, relro, immediate binding and PIE on each. Fortified functions only where
    # a call's size is known at build time: a module whose calls are all of run-time sizes has
    # none to show (lintian above judges that), the executable must. Control-flow protection is
    # left out: Debian 12's dpkg-buildflags asks for none.
    for binary in $binaries; do
      hardening-check --nocfprotection --nofortify "$binary" >"$work/hardening.out" 2>&1 ||
        { cat "$work/hardening.out"; fail "hardening-check: ${binary#"$work/tree"}"; }
    done
    hardening-check --nocfprotection "$work/tree/usr/bin/vyr" >"$work/hardening.out" 2>&1 ||
      { cat "$work/hardening.out"; fail "hardening-check: /usr/bin/vyr"; }
    grep -q 'Position Independent Executable: yes' "$work/hardening.out" || fail "vyr is not PIE"
  else
    fail "hardening-check is missing (package devscripts)"
  fi
fi

[ "$failures" -eq 0 ] && echo "lintian passes $(basename "$deb")${hardening:+, hardened}"
[ "$failures" -eq 0 ]
