# Shared by the command-line tests (sourced): a failure count and `expect`, which runs a
# command into $work/out and $work/err and checks its exit code.
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
expect() {  # expect NAME WANTED-EXIT COMMAND...
  local name=$1 wanted=$2; shift 2
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$wanted" ]; then
    fail "$name: exit $got, wanted $wanted"; cat "$work/out" "$work/err"
  else
    echo "ok   $name"
  fi
}
# copy_program BUILT-VYR FOLDER: the executable and the modules it loads, as a program folder
# of the test's own.
copy_program() { cp "$1" "$2/vyr" && cp "$(dirname "$1")"/vyr_*.so "$2/"; }
