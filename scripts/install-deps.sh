#!/usr/bin/env bash
# Installs the Debian packages of the groups named (all of them without one); does nothing when all
# are present.
#   run      what building and running Orvella need
#   test     what the tests, the end-to-end tests, the benchmarks and the format check need besides
#   package  what building and checking the Debian package needs besides (scripts/package.sh and
#            its test): CPack's Debian generator (dpkg-dev for the library dependencies, file to
#            find the programs), the manual pages' maker, the package's and its metadata's checkers
set -euo pipefail

run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins libgl-dev libxcb1-dev
    zlib1g-dev
)
test_packages=(
    clang-format libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool
    openbox trayer x11-utils imagemagick pulseaudio pulseaudio-utils jq dbus python3-dbus python3-gi
)
package_packages=(dpkg-dev file help2man lintian desktop-file-utils appstream)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(run test package)
packages=()
for group in "${groups[@]}"; do
    case $group in
    run) packages+=("${run_packages[@]}") ;;
    test) packages+=("${test_packages[@]}") ;;
    package) packages+=("${package_packages[@]}") ;;
    *)
        echo "Usage: $0 [run] [test] [package]" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
else
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
