#!/usr/bin/env bash
# Installs what is missing, builds corvane-cli and runs it with the given
# arguments, or a short tour without arguments. When the sample agent is built,
# the tool talks to it on a private socket, and the agent is stopped at the end.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages

targets=(corvane-cli)
[[ ! -f "$root/agent/CMakeLists.txt" ]] || targets+=(corvane-sample-agent)
configure_and_build "$plain_build" "${plain_options[@]}" -- "${targets[@]}"

cli="$plain_build/src/corvane-cli"
agent="$plain_build/agent/corvane-sample-agent"

if [[ -x "$agent" ]]; then
    workdir="$(mktemp -d)"
    socket="$workdir/cfipc"
    (cd "$root" && exec "$agent" --socket "$socket") >"$workdir/agent.log" 2>&1 &
    agent_pid=$!
    trap 'kill "$agent_pid" 2>/dev/null || true; wait "$agent_pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT
    trap 'exit 130' INT TERM
    for _ in $(seq 50); do
        [[ ! -S "$socket" ]] || break
        kill -0 "$agent_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ ! -S "$socket" ]]; then
        echo "The sample agent did not start:" >&2
        cat "$workdir/agent.log" >&2
        exit 1
    fi
    export CF_IPC_TEST_SOCKET="$socket"
fi

# show <arguments...>: runs the tool as a user would type it, with its exit status.
show() {
    local status=0 word shown=()
    for word in "$@"; do
        # Shown as a shell would take it: quoted when it holds blanks or quotes.
        [[ $word != *[[:space:]\"\']* ]] || word="'${word//\'/\'\\\'\'}'"
        shown+=("$word")
    done
    printf '$ corvane-cli %s\n' "${shown[*]}"
    "$cli" "$@" || status=$?
    printf '(exit status %d)\n\n' "$status"
}

if (($# > 0)); then
    "$cli" "$@"
elif [[ -n "${agent_pid:-}" ]]; then
    # A few field types of the sample agent's data set, read as a script would.
    show get assetowner
    show get backupenabled
    show get cpuloadlimit
    show get warrantyexpiry
    show get servicedescription
    show get enrolmentsecret
    show get nosuchfield
    show options environment
    show options installedroles
    # Changes: each is checked on the client first, and a later get shows it.
    show set assetowner John Smith
    show get assetowner
    show set rackunits 99
    show set assetowner __serialnumber__
    show get assetowner
    show set serialnumber SN-0
    show clear assetowner
    show get assetowner
    show user-set It-Support@Example.com
    # Documentation: templates, their documents, and fields by template and document.
    show templates
    show documents --names "Network Devices"
    show get "Network Devices" "Core Switch" vlan
    show org-options "Server Runbook" criticality
    show org-set "Server Runbook" owner "Ops team"
    show get "Server Runbook" owner
    # Tags: assigning one moves it from the available list to the assigned one.
    show tag-get
    show tag-options
    show tag-set backup
    show tag-get
    # Unmanaged devices: one created, updated and listed; the JSON is checked first.
    show unmanaged-get --role=Printer
    show unmanaged-new '{"name":"Rack PDU","role":"Power","relation":"Rack 4","assetStatus":"In use","purchaseDate":"2024-02-29"}'
    show unmanaged-set '{"id":4,"name":"Rack PDU A","customFieldValues":{"assetowner":"Facilities"}}'
    show unmanaged-get --id=4
    show unmanaged-new '{"name":"Rack PDU B","role":"Power","relation":"Rack 4","purchaseDate":"2099-01-01"}'
else
    show -app-version
    show help
fi
