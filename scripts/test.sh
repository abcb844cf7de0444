#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain
# build, and one under AddressSanitizer and UndefinedBehaviorSanitizer where
# any sanitizer report fails the run. A third build runs each fuzz target for a
# fixed budget; any crash, leak, time-out or sanitizer report fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages

run_tests() {
    (cd "$1" && ctest --output-on-failure -j "$jobs" </dev/null)
}

status=0

echo "== Plain build"
if configure_and_build "$plain_build" "${plain_options[@]}"; then
    run_tests "$plain_build" || status=1
else
    status=1
fi

echo "== Sanitizer build"
# abort_on_error turns every report into a crash. AddressSanitizer and
# LeakSanitizer reports also go to files, so that one from a process whose
# exit no test checks still fails the run.
reports="$sanitizer_build/sanitizer-reports"
if configure_and_build "$sanitizer_build" "${sanitizer_options[@]}"; then
    rm -rf "$reports"
    mkdir -p "$reports"
    ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:log_path=$reports/asan" \
    UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1" \
        run_tests "$sanitizer_build" || status=1
    if compgen -G "$reports/*" >/dev/null; then
        echo "Sanitizer reports:" >&2
        cat "$reports"/* >&2
        status=1
    fi
else
    status=1
fi

echo "== Fuzz build"
# A fixed seed, budget and starting corpus (the seeds alone) make every run repeatable.
fuzz_runs=20000
if build_fuzzers; then
    for target in "${fuzz_targets[@]}"; do
        work="$fuzz_build/fixed-budget/$target"
        rm -rf "$work"
        mkdir -p "$work"
        if run_fuzzer "$target" "$work" -runs="$fuzz_runs" -seed=1 >"$work/fuzz.log" 2>&1; then
            echo "fuzz_$target: $fuzz_runs runs, nothing found"
        else
            tail -n 60 "$work/fuzz.log" >&2
            echo "fuzz_$target found a fault; the input is in $work/findings (log: $work/fuzz.log)" >&2
            status=1
        fi
    done
else
    status=1
fi

if ((status == 0)); then
    echo "All tests passed in both builds; the fuzzers found nothing."
else
    echo "Some builds or tests failed." >&2
fi
exit "$status"
