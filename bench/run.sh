#!/usr/bin/env bash
# Benchmark of corvane-cli get against the sample agent.
#   bench/run.sh [runs]
# 1. Median wall time of `corvane-cli get`, of a raw system-call client and of a bare Qt 5
#    client doing the same exchange, the commands interleaved run by run so that the machine's
#    drift hits all of them alike; and the ratios.
# 2. Time and peak RSS (GNU time) of `corvane-cli get` for replies carrying a 5, 10 and 50 MB
#    value, and the ratio of the 50 MB time to the 5 MB time.
# Installs what is missing (Debian packages), builds in build/ and prints the figures.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
required_packages+=(time)
ensure_packages

runs=${1:-300}
large_runs=7
sizes_mb=(5 10 50)

configure_and_build "$plain_build" "${plain_options[@]}" -- \
    corvane-cli corvane-sample-agent bench-raw-client bench-qt-client
cli="$plain_build/src/corvane-cli"
agent="$plain_build/agent/corvane-sample-agent"
raw_client="$plain_build/bench/bench-raw-client"
qt_client="$plain_build/bench/bench-qt-client"

workdir="$(mktemp -d)"
agent_pids=()
cleanup() {
    local pid
    for pid in "${agent_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# start_agent <socket> [agent options...]: starts a sample agent and waits for its socket.
start_agent() {
    local socket=$1
    shift
    # The agents keep the memory they free: a large reply then costs them no fresh pages
    # each time, and the figures show the tool rather than the agent's page faults.
    MALLOC_MMAP_THRESHOLD_=1073741824 MALLOC_TRIM_THRESHOLD_=4294967295 \
        "$agent" --socket "$socket" "$@" >"$socket.log" 2>&1 &
    agent_pids+=($!)
    local _
    for _ in $(seq 300); do
        [[ ! -S "$socket" ]] || return 0
        sleep 0.1
    done
    echo "The sample agent did not start:" >&2
    cat "$socket.log" >&2
    exit 1
}

# elapsed_us <command...>: runs the command, output discarded; prints its wall time in µs.
elapsed_us() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    local end=$EPOCHREALTIME
    echo $(( (${end/./} - ${start/./}) ))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

# 1. Small reply, interleaved.
socket="$workdir/agent.sock"
start_agent "$socket"
export CF_IPC_TEST_SOCKET="$socket"
expected="$("$cli" get assetowner)"
for client in "$raw_client $socket assetowner" "$qt_client $socket assetowner"; do
    [[ "$($client)" == "$expected" ]] || { echo "$client gives another answer" >&2; exit 1; }
done
for _ in $(seq 20); do
    "$cli" get assetowner >/dev/null
    "$raw_client" "$socket" assetowner >/dev/null
    "$qt_client" "$socket" assetowner >/dev/null
done
: >"$workdir/cli.us"
: >"$workdir/raw.us"
: >"$workdir/qt.us"
for _ in $(seq "$runs"); do
    elapsed_us "$cli" get assetowner >>"$workdir/cli.us"
    elapsed_us "$raw_client" "$socket" assetowner >>"$workdir/raw.us"
    elapsed_us "$qt_client" "$socket" assetowner >>"$workdir/qt.us"
done
cli_us=$(median <"$workdir/cli.us")
raw_us=$(median <"$workdir/raw.us")
qt_us=$(median <"$workdir/qt.us")

echo "corvane-cli get against the sample agent, median of $runs interleaved runs:"
printf '  corvane-cli get      %8.2f ms\n' "$(awk -v u="$cli_us" 'BEGIN { print u / 1000 }')"
printf '  bare Qt 5 client     %8.2f ms\n' "$(awk -v u="$qt_us" 'BEGIN { print u / 1000 }')"
printf '  raw C client         %8.2f ms\n' "$(awk -v u="$raw_us" 'BEGIN { print u / 1000 }')"
echo "  corvane-cli / Qt 5 client: $(ratio "$cli_us" "$qt_us")"
echo "  Qt 5 client / C client:    $(ratio "$qt_us" "$raw_us")"
echo "  corvane-cli / C client:    $(ratio "$cli_us" "$raw_us")"

# 2. Large replies, interleaved by size.
for mb in "${sizes_mb[@]}"; do
    data="$workdir/data-$mb.json"
    {
        printf '{"fields":[{"attributeName":"bigvalue","attributeType":"TEXT","scriptPermission":"READ_WRITE","value":"'
        head -c $((mb * 1000 * 1000)) /dev/zero | tr '\0' 'x'
        printf '"}]}'
    } >"$data"
    start_agent "$workdir/large-$mb.sock" --data "$data"
done
for mb in "${sizes_mb[@]}"; do
    bytes=$(CF_IPC_TEST_SOCKET="$workdir/large-$mb.sock" "$cli" get bigvalue | wc -c)
    ((bytes == mb * 1000 * 1000 + 1)) || { echo "the $mb MB reply printed $bytes bytes" >&2; exit 1; }
done
for _ in $(seq "$large_runs"); do
    for mb in "${sizes_mb[@]}"; do
        CF_IPC_TEST_SOCKET="$workdir/large-$mb.sock" /usr/bin/time -f '%e %M' -a -o "$workdir/large-$mb.time" \
            "$cli" get bigvalue >/dev/null
    done
done
echo
echo "corvane-cli get of a large value, median of $large_runs runs (peak RSS: the largest):"
declare -A seconds
for mb in "${sizes_mb[@]}"; do
    seconds[$mb]=$(awk '{ print $1 }' "$workdir/large-$mb.time" | median)
    rss_kb=$(awk '{ print $2 }' "$workdir/large-$mb.time" | sort -n | tail -1)
    printf '  %2d MB  %6.2f s  peak RSS %7.1f MB  (%.2f x the value)\n' "$mb" "${seconds[$mb]}" \
        "$(awk -v k="$rss_kb" 'BEGIN { print k * 1024 / 1e6 }')" \
        "$(awk -v k="$rss_kb" -v m="$mb" 'BEGIN { print k * 1024 / (m * 1e6) }')"
done
echo "  50 MB time / 5 MB time: $(ratio "${seconds[50]}" "${seconds[5]}")"
