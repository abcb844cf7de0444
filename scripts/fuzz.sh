#!/usr/bin/env bash
# scripts/fuzz.sh TARGET [SECONDS]: builds the fuzz targets and runs one of them (reply,
# fieldvalue or commandline) for SECONDS (default 600), growing the corpus kept in
# build-fuzz/campaign/TARGET/corpus from one run to the next. Inputs that crash, leak or
# hang are written to build-fuzz/campaign/TARGET/findings.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

usage() {
    local IFS='|'
    echo "Usage: $0 {${fuzz_targets[*]}} [SECONDS]" >&2
    exit 2
}
(($# >= 1 && $# <= 2)) || usage
target=$1
seconds=${2:-600}
[[ " ${fuzz_targets[*]} " == *" $target "* ]] || usage
[[ $seconds =~ ^[0-9]+$ ]] || usage

build_fuzzers
run_fuzzer "$target" "$fuzz_build/campaign/$target" -max_total_time="$seconds" -print_final_stats=1
