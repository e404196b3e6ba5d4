#!/bin/bash
# Runs every fuzz target of a QUORLIN_FUZZ build for a while, in parallel.
#   tests/fuzz/run_all.sh [build-dir] [seconds]
# New inputs go to <build-dir>/fuzz-corpus/<target>/, findings to <build-dir>/fuzz-artifacts/.
set -u
build=${1:-build-fuzz}
seconds=${2:-60}
here=$(dirname "$0")
status=0
pids=()
for target in game_server profile_record collection_strings card_catalogue layout automation \
              preference_store; do
  mkdir -p "$build/fuzz-corpus/$target" "$build/fuzz-artifacts/$target"
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/fuzz-artifacts/$target/" -print_final_stats=1 \
    "$build/fuzz-corpus/$target" "$here/corpus/$target" >"$build/fuzz-artifacts/$target.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in "$build"/fuzz-artifacts/*.log; do
  printf '%s: %s\n' "$(basename "$target" .log)" "$(grep -aE 'stat::number_of_executed_units|ERROR|SUMMARY' "$target" | tr '\n' ' ')"
done
exit $status
