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
# copy_program_with_data BUILT-VYR FOLDER: the whole program folder of the build, shipped data
# and all, without what a run of it writes (settings, history, journal, imported directories,
# counterparties), so that a test neither writes into the build nor reads what another run left.
copy_program_with_data() {
  local entry
  mkdir -p "$2"
  for entry in "$(dirname "$1")"/*; do
    case "$(basename "$entry")" in
      vyr_l.ini | hist | journal | banks | groups | organisations) ;;
      *) cp -R "$entry" "$2/" ;;
    esac
  done
}
