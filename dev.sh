#!/bin/sh
# Set-up and build entry for Mivora on Debian.
#   ./dev.sh run [DATAFILE]  install what running needs, build, start Mivora on a data file
#   ./dev.sh test            install what the tests and fuzzing need, build with sanitizers,
#                            run every test and every fuzz target over its seeds
#   ./dev.sh bench [FILTER]  install what the benchmarks need, build optimised, run them
set -eu
cd "$(dirname "$0")"

# What building and running Mivora needs, as Debian packages; the tests, the
# fuzz targets and the benchmarks add their own.
RUN_PACKAGES="cmake g++ make ninja-build pkg-config libncurses-dev ncurses-term libical-dev cups-client"
TEST_PACKAGES="$RUN_PACKAGES git googletest libgtest-dev libgmock-dev libbenchmark-dev tmux locales ccache
clang libclang-rt-dev python3-icalendar python3-vobject cups printer-driver-cups-pdf poppler-utils"
BENCH_PACKAGES="$RUN_PACKAGES libbenchmark-dev"

install_missing() { # packages...
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq $missing
}

jobs() { nproc 2>/dev/null || echo 2; }

configure() { # dir, extra cmake arguments...
  dir=$1; shift
  generator=""
  command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
  [ -f "$dir/CMakeCache.txt" ] && generator=""
  cmake -S . -B "$dir" $generator "$@" >/dev/null
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  run)
    install_missing $RUN_PACKAGES
    configure build/release -DCMAKE_BUILD_TYPE=Release
    cmake --build build/release -j "$(jobs)"
    exec build/release/bin/mivora "${1:-data/sample.DXA}"
    ;;
  test)
    install_missing $TEST_PACKAGES
    configure build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
      -DMIVORA_TESTS=ON -DMIVORA_BENCH=ON -DMIVORA_SANITIZE=ON -DMIVORA_WERROR=ON
    cmake --build build/test -j "$(jobs)"
    ctest --test-dir build/test -j "$(jobs)" --output-on-failure --timeout 600
    # Each fuzz target over its seeds and a fixed series of variants, so that
    # a reader that now crashes on them is caught (fuzz/run.sh runs longer).
    configure build/fuzz -DCMAKE_BUILD_TYPE=Debug -DMIVORA_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build build/fuzz --target mivora_fuzz -j "$(jobs)"
    ctest --test-dir build/fuzz -j "$(jobs)" --output-on-failure --timeout 600
    ;;
  bench)
    install_missing $BENCH_PACKAGES
    configure build/bench -DCMAKE_BUILD_TYPE=Release -DMIVORA_BENCH=ON
    cmake --build build/bench -j "$(jobs)"
    for b in build/bench/bin/bench_*; do
      [ -x "$b" ] || continue
      echo "== $b"
      "$b" --benchmark_filter="${1:-.}"
    done
    ;;
  *)
    echo "usage: $0 run [DATAFILE] | test | bench [FILTER]" >&2
    exit 1
    ;;
esac
