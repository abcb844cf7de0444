#!/usr/bin/env bash
# Benchmark of corvane-cli get against the sample agent.
#   bench/run.sh [runs]
# 1. Median wall time of `corvane-cli get`, of a raw system-call client and of a bare Qt 5
#    client doing the same exchange, the commands interleaved run by run so that the machine's
#    drift hits all of them alike; and the ratios.
# 2. Time and peak RSS (GNU time) of `corvane-cli get` for replies carrying a 5, 10 and 50 MB
#    value, and the ratio of the 50 MB time to the 5 MB time.
# 3. Time and peak RSS of `corvane-cli unmanaged-get` for listings of 5 and 50 MiB (1,024
#    devices a MiB) beside the bare Qt 5 listing client, the two alternating run by run, each
#    fed the same reply by the scripted peer; the ratios and the 50 MiB / 5 MiB time.
# Installs what is missing (Debian packages), builds in build/ and prints the figures.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
required_packages+=(time)
ensure_packages

runs=${1:-300}
large_runs=7
sizes_mb=(5 10 50)
listing_runs=11
listing_sizes_mib=(5 50)
devices_per_mib=1024

configure_and_build "$plain_build" "${plain_options[@]}" -- \
    corvane-cli corvane-sample-agent bench-raw-client bench-qt-client \
    bench-qt-listing-client bench-device-data corvane-scripted-peer
cli="$plain_build/src/corvane-cli"
agent="$plain_build/agent/corvane-sample-agent"
raw_client="$plain_build/bench/bench-raw-client"
qt_client="$plain_build/bench/bench-qt-client"
qt_listing_client="$plain_build/bench/bench-qt-listing-client"
device_data="$plain_build/bench/bench-device-data"
peer="$plain_build/tests/support/corvane-scripted-peer"

workdir="$(mktemp -d)"
agent_pids=()
peer_pid=
cleanup() {
    local pid
    for pid in "${agent_pids[@]}" ${peer_pid:+"$peer_pid"}; do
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

# 3. Large listings, the tool and the bare client alternating, each run fed by a new peer.
# serve_listing <MiB>: a scripted peer that answers one request with that listing.
serve_listing() {
    local socket="$workdir/listing-$1.sock"
    rm -f "$socket"
    "$peer" "$socket" read "send-file:$workdir/listing-$1.json" >/dev/null 2>&1 &
    peer_pid=$!
    local _
    for _ in $(seq 300); do
        [[ ! -S "$socket" ]] || return 0
        sleep 0.01
    done
    echo "The scripted peer did not start" >&2
    exit 1
}

# measure_listing <MiB> <name> <command...>: one run, its wall time in µs and its peak RSS in
# KiB (GNU time) appended to <name>-<MiB>.time.
measure_listing() {
    local mib=$1 name=$2
    shift 2
    serve_listing "$mib"
    local start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$workdir/rss" "$@" >/dev/null
    local end=$EPOCHREALTIME
    wait "$peer_pid"
    peer_pid=
    echo "$(( (${end/./} - ${start/./}) )) $(cat "$workdir/rss")" >>"$workdir/$name-$mib.time"
}

export LC_ALL=C
for mib in "${listing_sizes_mib[@]}"; do
    "$device_data" $((mib * devices_per_mib)) >"$workdir/listing-$mib.json"
done
# Byte for byte equality with the display form is the test suite's; here the count must match.
serve_listing 5
shown=$(CF_IPC_TEST_SOCKET="$workdir/listing-5.sock" "$cli" unmanaged-get | grep -c '^    {$')
wait "$peer_pid"
peer_pid=
((shown == 5 * devices_per_mib)) || { echo "unmanaged-get printed $shown devices of the 5 MiB listing" >&2; exit 1; }
for _ in $(seq "$listing_runs"); do
    for mib in "${listing_sizes_mib[@]}"; do
        measure_listing "$mib" cli env CF_IPC_TEST_SOCKET="$workdir/listing-$mib.sock" "$cli" unmanaged-get
        measure_listing "$mib" qt "$qt_listing_client" "$workdir/listing-$mib.sock"
    done
done
echo
echo "corvane-cli unmanaged-get beside the bare Qt 5 listing client, median of $listing_runs alternating runs"
echo "(peak RSS: the largest):"
declare -A listing_us listing_rss
for mib in "${listing_sizes_mib[@]}"; do
    for name in cli qt; do
        listing_us[$name-$mib]=$(awk '{ print $1 }' "$workdir/$name-$mib.time" | median)
        listing_rss[$name-$mib]=$(awk '{ print $2 }' "$workdir/$name-$mib.time" | sort -n | tail -1)
    done
    printf '  %2d MiB (%d devices, %.1f MB reply)  unmanaged-get %6.3f s %7.1f MB  bare client %6.3f s %7.1f MB\n' \
        "$mib" $((mib * devices_per_mib)) "$(awk -v b="$(wc -c <"$workdir/listing-$mib.json")" 'BEGIN { print b / 1e6 }')" \
        "$(awk -v u="${listing_us[cli-$mib]}" 'BEGIN { print u / 1e6 }')" \
        "$(awk -v k="${listing_rss[cli-$mib]}" 'BEGIN { print k * 1024 / 1e6 }')" \
        "$(awk -v u="${listing_us[qt-$mib]}" 'BEGIN { print u / 1e6 }')" \
        "$(awk -v k="${listing_rss[qt-$mib]}" 'BEGIN { print k * 1024 / 1e6 }')"
    echo "         time / bare client's: $(ratio "${listing_us[cli-$mib]}" "${listing_us[qt-$mib]}") (at most 1.5)," \
        "peak RSS / bare client's: $(ratio "${listing_rss[cli-$mib]}" "${listing_rss[qt-$mib]}") (at most 1.25)"
done
echo "  unmanaged-get 50 MiB time / 5 MiB time: $(ratio "${listing_us[cli-50]}" "${listing_us[cli-5]}") (at most 11)"
