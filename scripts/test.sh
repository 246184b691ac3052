#!/usr/bin/env bash
# Builds the project with warnings as errors and runs every test, then does the
# same for an AddressSanitizer + UndefinedBehaviorSanitizer build:
#   build/       -DORVEX_WERROR=ON
#   build-asan/  -DORVEX_WERROR=ON -DORVEX_SANITIZE=ON
# and last runs each libFuzzer target for ORVEX_FUZZ_SECONDS (default 60; 0
# skips it) in a clang build, build-fuzz/ (scripts/fuzz.sh).
# Installs what it needs first. Tests that need an X server start their own.
# ORVEX_JOBS sets the build and test parallelism (default: all cores).
# Exits non-zero when anything failed to build or any test failed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ORVEX_JOBS:-$(nproc)}
failed=()

"$root/scripts/install-deps.sh" test

run_suite() {  # BUILD_DIR CMAKE_OPTION...
    local dir=$root/$1 started=$SECONDS
    shift
    echo "==> $dir: configure and build"
    if ! cmake -S "$root" -B "$dir" -DORVEX_WERROR=ON "$@"; then
        failed+=("$(basename "$dir") (configure)")
        return 0
    fi
    if ! cmake --build "$dir" -j "$jobs"; then
        failed+=("$(basename "$dir") (build)")
        return 0
    fi
    echo "==> $dir: tests"
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 --no-tests=error || failed+=("$(basename "$dir") (tests)")
    echo "==> $dir: done in $((SECONDS - started)) s"
}

started=$SECONDS
run_suite build
run_suite build-asan -DORVEX_SANITIZE=ON
fuzz_seconds=${ORVEX_FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" -gt 0 ]; then
    echo "==> fuzzing, ${fuzz_seconds} s a target"
    "$root/scripts/fuzz.sh" "$fuzz_seconds" || failed+=("fuzz")
fi
echo "==> total $((SECONDS - started)) s"

if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "All builds and tests passed."
