#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources (clang-format), then builds and
# runs every test twice: a plain build, whose compile database the static checks (clang-tidy,
# cppcheck) read, and one under AddressSanitizer and UndefinedBehaviorSanitizer where any
# sanitizer report fails the run. A third build runs each fuzz target for a fixed budget; any
# finding of a check, crash, leak, time-out or sanitizer report fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
ensure_packages "${check_packages[@]}"

run_tests() {
    (cd "$1" && ctest --output-on-failure -j "$jobs" </dev/null)
}

# Every tracked C and C++ source laid out as .clang-format says.
check_format() {
    local findings
    if findings=$(cd "$root" && git ls-files -z -- '*.c' '*.cpp' '*.h' |
                      xargs -0 clang-format --dry-run --Werror 2>&1); then
        echo "clang-format: every source follows .clang-format"
    else
        printf '%s\n' "$findings" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u >&2
        echo "clang-format: these sources differ from .clang-format ('clang-format -i FILE' lays one out)" >&2
        return 1
    fi
}

# The checks of .clang-tidy over the tool's and the sample agent's sources, one file per job.
check_tidy() {
    local log="$plain_build/clang-tidy.log" sources
    sources="^$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')/(src|agent)/"
    if run-clang-tidy -p "$plain_build" -j "$jobs" -quiet "$sources" >"$log" 2>&1 </dev/null; then
        echo "clang-tidy: nothing found"
    else
        # Without the tool's colours, its command lines and its counts of suppressed warnings.
        sed 's/\x1b\[[0-9;]*m//g' "$log" |
            grep -Ev '^clang-tidy(-[0-9]+)? |^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' >&2
        echo "clang-tidy found something (log: $log)" >&2
        return 1
    fi
}

# cppcheck over the same sources. Of its style checks, the advice to write plain loops as
# standard algorithms is left out.
check_cppcheck() {
    local findings
    if findings=$(cppcheck --project="$plain_build/compile_commands.json" \
                      --file-filter="$root/src/*" --file-filter="$root/agent/*" --library=qt \
                      --enable=warning,performance,portability,style --suppress=useStlAlgorithm \
                      --inline-suppr --quiet --error-exitcode=1 -j "$jobs" 2>&1 </dev/null); then
        echo "cppcheck: nothing found"
    else
        printf '%s\n' "$findings" >&2
        echo "cppcheck found something" >&2
        return 1
    fi
}

status=0

echo "== Layout"
check_format || status=1

echo "== Plain build"
if configure_and_build "$plain_build" "${plain_options[@]}"; then
    echo "== Static checks"
    check_tidy || status=1
    check_cppcheck || status=1
    echo "== Plain tests"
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
    echo "The sources pass every check, all tests passed in both builds, and the fuzzers found nothing."
else
    echo "Some checks, builds or tests failed." >&2
fi
exit "$status"
