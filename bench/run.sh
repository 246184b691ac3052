#!/usr/bin/env bash
# bench/run.sh [BUILD_DIR]   (default: build/)
# Measures the launcher next to bench_baseline, a minimal program that brings
# SDL up the same way and shows a window of the same size and picture, on a
# private Xvfb (1920x1080), and prints each figure with the ratio
# launcher / baseline:
#   start to window mapped (median of several runs)
#   start to the game running on the direct-launch path (median)
#   the direct launch of a game that ends at once, start to the launcher's
#   end (median), beside the least program that starts it without a shell
#   and waits for its end
#   CPU used by the open, idle window over 10 s, and its wake-ups a second
#   (context switches of all its threads), also with a game controller
#   connected (the tests' virtual one), when the launcher looks more often
#   peak memory (VmHWM) with the window open
#   SIGTERM to exit with the window open (median and worst of SIGTERM_RUNS,
#   default 20, each sent at a seeded random moment after the window maps)
#   and, as many times, a game controller's B press to exit (the launcher
#   alone: the baseline takes no controller)
# The launcher keeps its settings in a temporary folder, never in your home.
# ORVEX_JOBS sets the build parallelism (default: all cores).
set -euo pipefail
shopt -s inherit_errexit  # a failure inside $(...) ends the benchmark too

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib-x.sh"
build=$(realpath "${1:-$root/build}")
runs=${BENCH_RUNS:-7}
term_runs=${SIGTERM_RUNS:-20}
idle_seconds=10

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"
cmake --build "$build" -j "${ORVEX_JOBS:-$(nproc)}" --target launcher Orvex bench_baseline bench_probe >/dev/null
# The tests' virtual game controller, for the wake-ups while one is connected.
cmake --build "$build" -j "${ORVEX_JOBS:-$(nproc)}" --target e2e_pad_preload >/dev/null 2>&1 || true
pad=$build/tests/e2e/libe2e_pad_preload.so

launcher=$build/Orvex.app/Contents/MacOS/launcher
game=$build/Orvex.app/Contents/MacOS/Orvex
baseline=$build/bench/bench_baseline
probe=$build/bench/bench_probe

work=$(mktemp -d)
pids=()
cleanup() {
    local status=$?
    [ "$status" -eq 0 ] || { echo "--- output of the measured programs:" >&2; cat "$work/programs.log" >&2 2>/dev/null; }
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

x_start_xvfb "$work/xvfb" 1920x1080
pids+=("$X_PID")
export DISPLAY=$X_DISPLAY SDL_AUDIODRIVER=dummy HOME=$work/home
mkdir -p "$HOME"

# A fresh settings folder; with "off" the launcher starts the game directly.
fresh_data() {  # off|on
    export XDG_DATA_HOME=$work/data-$RANDOM$RANDOM
    export ORVEX_STANDIN_LOG=$work/standin-$RANDOM$RANDOM.log
    if [ "$1" = off ]; then
        mkdir -p "$XDG_DATA_HOME/Orvex/launcher"
        printf '; FLTK preferences file format 1.0\n; vendor: Wendleford\n; application: launcher\n\n[.]\n\nRunLauncher:0\n' \
            >"$XDG_DATA_HOME/Orvex/launcher/launcher.prefs"
    fi
}

stop() {  # PID: the quit request both programs answer, then wait for it to go
    kill -TERM "$1" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
    kill -9 "$1" 2>/dev/null || true
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Start to mapped window, RUNS times; prints the median in ms.
time_to_window() {  # TITLE COMMAND...
    local title=$1 i out
    shift
    for ((i = 0; i < runs; i++)); do
        fresh_data on
        out=$("$probe" map "$title" -- "$@" 2>>"$work/programs.log")
        stop "${out% *}"
        echo "${out#* }"
    done | median
}

# Start to the game's first recorded line, RUNS times; prints the median in ms.
time_to_game() {  # COMMAND...
    local i out
    for ((i = 0; i < runs; i++)); do
        fresh_data off
        (cd "$work" && "$probe" file "$ORVEX_STANDIN_LOG" -- "$@" 2>>"$work/programs.log") | {
            read -r pid ms
            wait_gone "$pid"
            echo "$ms"
        }
    done | median
}

# A bundle whose game ends at once: a copy of true(1).
quick_bundle=$work/quick/Orvex.app
mkdir -p "$(dirname "$quick_bundle")"
cp -a "$build/Orvex.app" "$quick_bundle"
cp "$(type -P true)" "$quick_bundle/Contents/MacOS/Orvex"

# Start to the program's end, RUNS times; prints the median in ms. A run that
# does not end with 0 stops the benchmark.
time_to_end() {  # COMMAND...
    local i out
    for ((i = 0; i < runs; i++)); do
        fresh_data off
        out=$(cd "$work" && "$probe" run -- "$@" 2>>"$work/programs.log")
        [ "${out#* }" = 0 ] || { echo "$1: exit status ${out#* }" >&2; exit 1; }
        echo "${out% *}"
    done | median
}

wait_gone() { for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.01; done; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Every time one of the program's threads went to sleep or was put aside.
switches() { cat "/proc/$1"/task/*/status | awk '/ctxt_switches:/ {n += $2} END {print n}'; }

# CPU share of one core and wake-ups a second while the window sits idle,
# and the peak memory.
idle_and_memory() {  # TITLE COMMAND...  -> "cpu_percent wakeups_per_second vmhwm_kib"
    local title=$1 out pid before after woke_before woke_after hwm
    shift
    fresh_data on
    out=$("$probe" map "$title" -- "$@" 2>>"$work/programs.log")
    pid=${out% *}
    sleep 1
    before=$(ticks "$pid")
    woke_before=$(switches "$pid")
    sleep "$idle_seconds"
    after=$(ticks "$pid")
    woke_after=$(switches "$pid")
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    stop "$pid"
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$idle_seconds" -v m="$hwm" \
        -v w=$((woke_after - woke_before)) 'BEGIN {printf "%.1f %.1f %d\n", 100 * t / hz / s, w / s, m}'
}

# Prints the median and the worst of the numbers it reads, one a line.
median_and_worst() {
    sort -n | awk '{v[NR] = $1} END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f %.1f\n", m, v[NR] }'
}

# A press of B on the tests' virtual controller to the launcher's end,
# SIGTERM_RUNS times; "n/a n/a" without the controller library.
pad_close_latency() {
    local i out
    [ -f "$pad" ] || { echo "n/a n/a"; return; }
    for ((i = 0; i < term_runs; i++)); do
        fresh_data on
        out=$("$probe" stamp "Orvex Launcher" "$work/pad-stamp" -- \
            env LD_PRELOAD="$pad" ORVEX_E2E_PAD=b ORVEX_E2E_PAD_STAMP="$work/pad-stamp" "$launcher" \
            2>>"$work/programs.log")
        rm -f "$work/pad-stamp"
        [ "${out#* }" = 0 ] || { echo "exit status ${out#* } after B" >&2; exit 1; }
        echo "${out% *}"
    done | median_and_worst
}

# SIGTERM to exit, SIGTERM_RUNS times, each 0.1 to 1 s after the window maps;
# prints "median worst" in ms. A run that does not exit 0 stops the benchmark.
term_latency() {  # TITLE COMMAND...
    local title=$1 i delay out
    shift
    RANDOM=8
    for ((i = 0; i < term_runs; i++)); do
        fresh_data on
        delay=$((100 + RANDOM % 900))
        out=$("$probe" term "$title" "$delay" -- "$@" 2>>"$work/programs.log")
        [ "${out#* }" = 0 ] || { echo "$title: exit status ${out#* } after SIGTERM" >&2; exit 1; }
        echo "${out% *}"
    done | median_and_worst
}

# Runs a measurement and reads its line of figures into the VARs. The command
# substitution hands a failed run to set -e, which read < <(...) would not.
measure() {  # "VAR..." COMMAND...
    local names=$1 figures
    shift
    figures=$("$@")
    read -r $names <<<"$figures"
}

echo "Orvex launcher benchmark: $(nproc) cores, Xvfb 1920x1080, $runs runs for each timing"
echo "launcher: $launcher"
echo "baseline: $baseline"
echo

launch_map=$(time_to_window "Orvex Launcher" "$launcher")
base_map=$(time_to_window "Orvex Baseline" "$baseline")
launch_direct=$(time_to_game "$launcher")
base_direct=$(time_to_game "$baseline" --direct "$game")
launch_quick=$(time_to_end "$quick_bundle/Contents/MacOS/launcher")
base_quick=$(time_to_end "$baseline" --direct-wait "$quick_bundle/Contents/MacOS/Orvex")
measure "launch_cpu launch_wakeups launch_mem" idle_and_memory "Orvex Launcher" "$launcher"
pad_wakeups=n/a
if [ -f "$pad" ]; then  # X held, which the launcher does nothing with
    measure "_ pad_wakeups _" idle_and_memory "Orvex Launcher" env LD_PRELOAD="$pad" ORVEX_E2E_PAD=x "$launcher"
fi
measure "base_cpu base_wakeups base_mem" idle_and_memory "Orvex Baseline" "$baseline"
measure "launch_term launch_term_worst" term_latency "Orvex Launcher" "$launcher"
measure "pad_close pad_close_worst" pad_close_latency
measure "base_term base_term_worst" term_latency "Orvex Baseline" "$baseline"

row() {  # NAME UNIT LAUNCHER BASELINE
    awk -v n="$1" -v u="$2" -v l="$3" -v b="$4" 'BEGIN {
        r = (b == "-" || l == "n/a") ? "-" : (b > 0) ? sprintf("%.2f", l / b) : "n/a (baseline 0)"
        printf "%-50s %12s %12s   %s\n", n " (" u ")", l, b, r }'
}
printf "%-50s %12s %12s   %s\n" "figure" "launcher" "baseline" "launcher / baseline"
row "start to window mapped, median" ms "$launch_map" "$base_map"
row "start to game running (direct), median" ms "$launch_direct" "$base_direct"
row "direct launch of a game that ends at once, median" ms "$launch_quick" "$base_quick"
row "idle CPU with the window open, ${idle_seconds} s" "% of a core" "$launch_cpu" "$base_cpu"
row "idle wake-ups with the window open" "per second" "$launch_wakeups" "$base_wakeups"
row "idle wake-ups, controller connected" "per second" "$pad_wakeups" "$base_wakeups"
row "SIGTERM to exit, median of $term_runs" ms "$launch_term" "$base_term"
row "SIGTERM to exit, worst of $term_runs" ms "$launch_term_worst" "$base_term_worst"
row "controller B press to exit, median of $term_runs" ms "$pad_close" "-"
row "controller B press to exit, worst of $term_runs" ms "$pad_close_worst" "-"
row "peak memory with the window open" "KiB VmHWM" "$launch_mem" "$base_mem"
