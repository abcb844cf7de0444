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

# Installs whichever required packages are missing; prints nothing when none is.
ensure_packages() {
    local missing=() package
    for package in "${required_packages[@]}"; do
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
