#!/usr/bin/env bash
# fuzz.sh [SECONDS]  — builds the libFuzzer targets with clang (ASan + UBSan)
# in build-fuzz/ and runs each for SECONDS (default 60), starting from its
# seeds in tests/fuzz/corpus/. A crash fails the run; its input is left in
# build-fuzz/crashes/<target>/ — keep it as a regression input by copying it
# into tests/fuzz/regressions/<target>/. ORVEX_JOBS sets the build parallelism
# (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

"$(dirname "$0")/install-deps.sh" test
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DORVEX_FUZZ=ON -DORVEX_SANITIZE=ON >/dev/null
targets=$(sed -n 's/^orvex_fuzz_target(\([a-z_]*\) .*/\1/p' tests/fuzz/CMakeLists.txt)
cmake --build build-fuzz -j"${ORVEX_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' $targets)

status=0
for name in $targets; do
  work=$(mktemp -d)
  cp -r "tests/fuzz/corpus/$name/." "$work/"
  crashes="build-fuzz/crashes/$name"
  mkdir -p "$crashes"
  echo "== fuzz_$name for ${seconds}s"
  if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "build-fuzz/tests/fuzz/fuzz_$name" \
      -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$work" 2>"$work.log"; then
    status=1
    echo "fuzz_$name FAILED; inputs in $crashes:"; ls -l "$crashes"
  fi
  grep -E '^stat::number_of_executed_units|^Done|ERROR|SUMMARY' "$work.log" || true
  rm -rf "$work" "$work.log"
done
exit $status
