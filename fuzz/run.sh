#!/bin/sh
# Builds the fuzz targets with clang and runs each one in turn for SECONDS
# (default 60), at the lowest priority; with RUNS set, a target also stops
# once it has run that many inputs.
#   [RUNS=N] fuzz/run.sh [SECONDS] [TARGET...]
# New inputs are kept in build/fuzz/work/<target>/ and grow the corpus from
# run to run; a crash or a failed check leaves its input in build/fuzz/findings/
# and the run ends with status 1.  The seeds in fuzz/corpus/ are only read.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
runs=${RUNS:--1}
[ $# -gt 0 ] && shift
build=build/fuzz

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=""
  command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
  cmake -S . -B "$build" $generator -DCMAKE_BUILD_TYPE=Debug -DMIVORA_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
nice -n 19 cmake --build "$build" --target mivora_fuzz -j 2

if [ $# -gt 0 ]; then
  targets="$*"
else
  targets=$(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')
fi
mkdir -p "$build/logs" "$build/findings"
status=0
for t in $targets; do
  mkdir -p "$build/work/$t"
  log="$build/logs/$t.log"
  if nice -n 19 env ASAN_OPTIONS=detect_leaks=1 "$build/bin/$t" -max_total_time="$seconds" -runs="$runs" -timeout=60 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
      "$build/work/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log)"
    status=1
  fi
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-24s %10s executions in at most %ss  %s\n' "$t" "${executed:-?}" "$seconds" "$result"
done
exit $status
