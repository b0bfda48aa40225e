#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for FUZZ_SECONDS seconds each (default 300).
# Corpora live in fuzz-corpus/<name>/ (not committed), seeded from fuzz/seeds/<name>/.
# Inputs that crash are written to fuzz-corpus/<name>-crashes/; copy them into the
# regression folders of the tests (tests/*/fuzz-regressions/<name>/).
# FUZZERS="dbf_reader vocabulary_reader" runs only the fuzzers named.
set -euo pipefail
build_dir=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for fuzzer in "$build_dir"/fuzzers/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" _fuzzer)
  if [ -n "${FUZZERS:-}" ] && [[ " $FUZZERS " != *" $name "* ]]; then continue; fi
  corpus="$root/fuzz-corpus/$name"
  crashes="$root/fuzz-corpus/$name-crashes"
  mkdir -p "$corpus" "$crashes"
  [ -d "$root/fuzz/seeds/$name" ] && cp -n "$root/fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  echo "== $name: $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus"; then
    echo "== $name found a failure; inputs in $crashes" >&2
    status=1
  fi
done
exit $status
