#!/usr/bin/env bash
# The whole test suite again on dates that break date code, each under a fake wall clock
# (libfaketime, as an offset from the real clock: it goes on moving, so waits still end)
# and in a time zone of its own. The monotonic clock stays real.
#   tools/test_dates.sh BUILD_DIR [JOBS]
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}

library=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n 1 || true)
[ -n "$library" ] && [ -f "$library" ] || { echo "libfaketime is not installed (make deps installs faketime)"; exit 1; }

# time zone | local date and time the run starts at | why
runs=(
  "Europe/Moscow|2027-01-02 12:00:00|a one-digit day, a Saturday in the New Year holidays"
  "Europe/Moscow|2026-12-31 23:59:55|the last seconds of a year: the run (about 10 s here) crosses midnight"
  "Europe/Moscow|2028-02-29 12:00:00|29 February of a leap year"
  "Europe/Moscow|2028-03-01 12:00:00|the day after 29 February"
  "Europe/Kaliningrad|2027-01-02 00:30:00|UTC+2, after local midnight: UTC is still on the day before"
  "Asia/Kamchatka|2027-01-02 06:00:00|UTC+12, morning: UTC and Moscow are still on the day before"
)

failed=()
for run in "${runs[@]}"; do
  IFS='|' read -r zone moment why <<<"$run"
  offset=$(($(TZ=$zone date -d "$moment" +%s) - $(date +%s)))
  # libfaketime's relative form: whole seconds with a sign.
  [ "$offset" -ge 0 ] && offset="+$offset"
  echo "=== $moment $zone ($why): clock offset ${offset} s"
  started=$(date +%s)
  # File times stay real (NO_FAKE_STAT): the faked ones take a lock in memory shared by every
  # process of the run, which a test that kills a process mid-call leaves held, and every
  # later process then waits for it for ever.
  if (cd "$build" && TZ=$zone LD_PRELOAD="$library" FAKETIME="$offset" DONT_FAKE_MONOTONIC=1 \
        FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 QT_QPA_PLATFORM=offscreen \
        ctest --output-on-failure -j "$jobs"); then
    echo "=== passed on $moment $zone in $(($(date +%s) - started)) s"
  else
    echo "=== FAILED on $moment $zone"
    failed+=("$moment $zone")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  printf 'The suite failed on: %s\n' "${failed[@]}"
  exit 1
fi
echo "The suite passed on all ${#runs[@]} dates."
