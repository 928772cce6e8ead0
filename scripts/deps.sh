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
# The tests: GoogleTest; desktop-file-utils, appstream and file for the install
# check. The end-to-end and desktop suites drive the program under a real X
# server (Xvfb) with a window manager (openbox): xdotool for input, xwininfo and
# xprop to read its windows, xclip to read a message box's copied text,
# imagemagick's import for a screenshot of a failure.
KV350_TEST_PACKAGES=(libgtest-dev libgmock-dev desktop-file-utils appstream file
                     xvfb xauth openbox xdotool x11-utils xclip imagemagick)
# The fuzz targets: clang's libFuzzer with its sanitizers.
KV350_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# scripts/package.sh: dpkg-shlibdeps and dpkg-buildflags, and lintian.
KV350_PACKAGE_PACKAGES=(dpkg-dev file lintian)
# The Windows cross-build and its tests under wine (scripts/windows.sh):
# mingw-w64, wine, dpkg-source for Debian's source packages, CLI11's headers.
KV350_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine64 wine dpkg-dev libcli11-dev)
# kv350-cli's command line (CLI11) and the code plug's readable text (yaml-cpp).
KV350_BUILD_PACKAGES+=(libcli11-dev libyaml-cpp-dev)
