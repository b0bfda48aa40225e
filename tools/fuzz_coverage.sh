#!/usr/bin/env bash
# Line coverage of every fuzzed reader over its corpus: fuzz-corpus/<name>/ (grown by
# `make fuzz`) together with the seeds in fuzz/seeds/<name>/. Each input is run once by a
# fuzzer built with clang's source-based coverage; llvm-cov reports the reader's files.
# Prints one line per file: "<fuzzer> <file> <line coverage %>".
set -euo pipefail
build_dir=${1:-build-fuzz-coverage}
suffix=${LLVM_SUFFIX:--14}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files each fuzzer stands for.
declare -A readers=(
  [dbf_reader]="vocab/DbfFile.cpp vocab/BankDirectory.cpp vocab/BankIndex.cpp"
  [vocabulary_reader]="vocab/VocabularyTable.cpp"
  [bank_directory_file]="vocab/BankDirectoryFiles.cpp vocab/Ed807Reader.cpp"
  [compiled_bank_directory]="vocab/CompiledBankDirectory.cpp"
  [document]="store/DocumentFile.cpp"
  [exchange_reader]="exchange/ExchangeReader.cpp exchange/ExchangeFormat.cpp exchange/ExchangeEncoding.cpp exchange/StatementReader.cpp exchange/StatementBalances.cpp"
  [ini_file]="core/IniFile.cpp"
  [file_access]="core/FileAccess.cpp"
  [kym_template]="print/KymParser.cpp print/KymLayout.cpp print/PrintedValue.cpp"
  [action_log]="journal/ActionLog.cpp"
)
for fuzzer in "$build_dir"/fuzzers/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  corpus="$work/$name"
  mkdir -p "$corpus"
  for from in "$root/fuzz/seeds/$name" "$root/fuzz-corpus/$name"; do
    [ -d "$from" ] && find "$from" -maxdepth 1 -type f -exec cp -t "$corpus" {} +
  done
  LLVM_PROFILE_FILE="$work/$name.profraw" "$fuzzer" -runs=0 "$corpus" >"$work/$name.log" 2>&1 || {
    echo "$name failed on its corpus:" >&2; tail -20 "$work/$name.log" >&2; exit 1; }
  "llvm-profdata$suffix" merge -sparse "$work/$name.profraw" -o "$work/$name.profdata"
  files=()
  for file in ${readers[$name]:-}; do files+=("$root/$file"); done
  [ ${#files[@]} -gt 0 ] || { echo "$name: no reader files listed in $0" >&2; exit 1; }
  "llvm-cov$suffix" report "$fuzzer" -instr-profile="$work/$name.profdata" "${files[@]}" |
    awk -v name="$name" -v root="$root/" '$1 ~ /\.cpp$/ { sub(root, "", $1); print name, $1, $10 }'
done
