# Sourced by run.sh and test.sh: installs the Debian packages the build needs,
# only those that are missing.
kv350_install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

KV350_BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev
                      fonts-liberation fonts-dejavu-core)
# The desktop tests run the program under Xvfb with openbox and read its
# windows with xdotool, xwininfo and xprop.
KV350_TEST_PACKAGES=(libgtest-dev libgmock-dev xvfb xauth openbox xdotool x11-utils)
# The fuzz targets: clang's libFuzzer with its sanitizers.
KV350_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
