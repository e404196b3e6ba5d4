#!/bin/bash
# Runs every fuzz target of a QUORLIN_FUZZ build for a while, in parallel.
#   tests/fuzz/run_all.sh [build-dir] [seconds] [seconds per input]
# New inputs go to <build-dir>/fuzz-corpus/<target>/, findings to <build-dir>/fuzz-artifacts/.
# An input running longer than the last argument (default 10) is reported as a timeout; the
# longest legitimate one, a wait-until of 7 days of engine time, takes about a minute.
set -u
build=${1:-build-fuzz}
seconds=${2:-60}
input_timeout=${3:-10}
here=$(dirname "$0")
status=0
pids=()
for target in game_server profile_record collection_strings card_catalogue layout automation \
              preference_store login_screen room_service match_record; do
  mkdir -p "$build/fuzz-corpus/$target" "$build/fuzz-artifacts/$target"
  # The game server keeps state from input to input (keys, accounts), so LeakSanitizer would
  # scan the heap after nearly every request; its leaks are looked for in the replay below.
  leaks=1
  [ "$target" = game_server ] && leaks=0
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout="$input_timeout" -rss_limit_mb=4096 \
    -detect_leaks=$leaks \
    -artifact_prefix="$build/fuzz-artifacts/$target/" -print_final_stats=1 \
    "$build/fuzz-corpus/$target" "$here/corpus/$target" >"$build/fuzz-artifacts/$target.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
"$build/tests/fuzz/game_server_fuzz" -runs=0 -detect_leaks=1 \
  -artifact_prefix="$build/fuzz-artifacts/game_server/" "$build/fuzz-corpus/game_server" \
  >"$build/fuzz-artifacts/game_server-leaks.log" 2>&1 || status=1
for target in "$build"/fuzz-artifacts/*.log; do
  printf '%s: %s\n' "$(basename "$target" .log)" "$(grep -aE 'stat::number_of_executed_units|ERROR|SUMMARY' "$target" | tr '\n' ' ')"
done
exit $status
