# Shared by the scripts: the project root, the build settings and the
# installation of the Debian packages that building and testing need.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
((jobs <= 8)) || jobs=8

plain_build="$root/build"
plain_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=ON)
sanitizer_build="$root/build-asan"
sanitizer_options=(-DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_WERROR=ON)

required_packages=(cmake g++ make qtbase5-dev git)

# ensure_packages [packages...]: installs whichever of the packages (the required ones
# when none is named) are missing; prints nothing when none is.
ensure_packages() {
    local wanted=("${required_packages[@]}") missing=() package
    (($# == 0)) || wanted=("$@")
    for package in "${wanted[@]}"; do
        if [[ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]]; then
            missing+=("$package")
        fi
    done
    ((${#missing[@]} > 0)) || return 0

    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    echo "Installing ${missing[*]}" >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null >/dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
}

# configure_and_build <build dir> <cmake options...> [-- <targets...>]
# Output goes to <build dir>/build.log and is shown only when something fails.
configure_and_build() {
    local dir=$1
    shift
    local options=() targets=()
    while (($# > 0)) && [[ $1 != -- ]]; do
        options+=("$1")
        shift
    done
    (($# == 0)) || { shift; targets=("$@"); }

    mkdir -p "$dir"
    local target_options=()
    ((${#targets[@]} == 0)) || target_options=(--target "${targets[@]}")
    if ! { cmake -S "$root" -B "$dir" "${options[@]}" &&
           cmake --build "$dir" -j "$jobs" "${target_options[@]}"; } >"$dir/build.log" 2>&1 </dev/null; then
        cat "$dir/build.log" >&2
        echo "Build in $dir failed" >&2
        return 1
    fi
}

# The fuzz build: the libFuzzer targets of tests/fuzz, built with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz_build="$root/build-fuzz"
fuzz_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
              -DCORVANE_FUZZ=ON -DCORVANE_WERROR=ON)
fuzz_packages=(clang libclang-rt-14-dev)
fuzz_targets=(reply fieldvalue commandline)
# The longest input of each target: a reply that carries every field of the sample data fits.
declare -A fuzz_max_len=([reply]=12288 [fieldvalue]=4096 [commandline]=4096)

build_fuzzers() {
    ensure_packages "${fuzz_packages[@]}" &&
        configure_and_build "$fuzz_build" "${fuzz_options[@]}" -- "${fuzz_targets[@]/#/fuzz_}"
}

# run_fuzzer <target> <work dir> [libFuzzer options...]
# Fuzzes from the target's seeds and <work dir>/corpus, which keeps the new inputs found;
# an input that crashes, leaks or hangs is written to <work dir>/findings. Fails on any
# finding.
run_fuzzer() {
    local target=$1 work=$2
    shift 2
    mkdir -p "$work/corpus" "$work/findings"
    UBSAN_OPTIONS="print_stacktrace=1" QT_HASH_SEED=0 \
        "$fuzz_build/tests/fuzz/fuzz_$target" -max_len="${fuzz_max_len[$target]}" -timeout=10 -detect_leaks=1 \
        -artifact_prefix="$work/findings/" "$@" "$work/corpus" "$root/tests/fuzz/seeds/$target" </dev/null
}
