#!/bin/sh
# Kills an appending process at random moments while a second one appends to
# the same table, a few hundred times, and checks after each kill that every
# acknowledged record of both is in the table exactly once and that each of
# the two indexes is sound, or refused as half-changed and then repaired by
# a rebuild. Not part of the quick suite: run it by hand after a build.
#   bench/kill_appends.sh [BUILD_DIR] [RUNS]
# Prints a tally at the end; exit status 1 at the first run that fails.
set -u
build=${1:-build}
runs=${2:-300}
worker=$build/bench/bench_kill_appender
[ -x "$worker" ] || { echo "no $worker: build the benchmarks first" >&2; exit 2; }
dir=$(mktemp -d /tmp/dbkit-kill-XXXXXX)
trap 'rm -rf "$dir"' EXIT
# A copy of its own, so that a rebuild meanwhile does not change the worker.
cp "$worker" "$dir/worker" || exit 2
worker=$dir/worker

sound=0
repaired=0
run=1
while [ "$run" -le "$runs" ]; do
  # A fresh table every 25 runs keeps each check quick; in between, the
  # writers go on over whatever the kills and repairs left.
  if [ $((run % 25)) -eq 1 ]; then
    rm -f "$dir"/T.DBF "$dir"/TN.NDX "$dir"/TX.NDX
    "$worker" make "$dir" || { echo "cannot make the table" >&2; exit 1; }
  fi
  # Two writers: the victim (numbers run*2), too many appends to finish
  # before it is killed, and the steady one (run*2+1).
  "$worker" append "$dir" $((run * 2)) 20000 >"$dir/ack.victim" 2>"$dir/err.victim" &
  victim=$!
  "$worker" append "$dir" $((run * 2 + 1)) 1000 >"$dir/ack.steady" 2>"$dir/err.steady" &
  steady=$!
  # 0 to 59 ms into the victim's appends.
  delay=$(awk -v s="$run" 'BEGIN { srand(s * 7 + 1); printf "%.3f", rand() * 0.06 }')
  sleep "$delay"
  kill -9 "$victim" 2>/dev/null
  wait "$victim" 2>/dev/null
  if [ "$(wc -l <"$dir/ack.victim")" -ge 20000 ]; then
    echo "run $run: the victim finished before the kill; give it more appends" >&2
    exit 1
  fi
  wait "$steady"
  status=$?
  if [ "$status" -ne 0 ]; then
    # The steady writer may meet an index the victim left half-changed:
    # that refusal is the expected outcome, anything else is a failure.
    if ! grep -q "Left half-changed" "$dir/err.steady"; then
      echo "run $run: the steady writer failed ($status):" >&2
      cat "$dir/err.steady" >&2
      exit 1
    fi
  fi
  out=$("$worker" verify "$dir" "$dir/ack.victim" "$dir/ack.steady" 2>"$dir/err.verify")
  case "$out" in
    sound) sound=$((sound + 1)) ;;
    repaired*) repaired=$((repaired + 1)) ;;
    *) echo "run $run (killed after ${delay}s):" >&2; echo "$out" >&2; cat "$dir/err.verify" >&2; exit 1 ;;
  esac
  run=$((run + 1))
done
echo "$runs runs: $sound sound, $repaired with an index refused and repaired by a rebuild"
