#!/usr/bin/env bash
# Installs the Debian packages Orvella needs to build, run and test, and to build and check its own
# Debian package; does nothing when all are present.
# Usage: install-deps.sh [package]
#   package  only the tools that build and check the Debian package (scripts/package.sh)
set -euo pipefail

# CPack's Debian generator (dpkg-dev for the library dependencies, file to find the programs), the
# manual pages' maker and the checkers of the package, its launcher and its AppStream metadata.
package_tools=(dpkg-dev file help2man lintian desktop-file-utils appstream)

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
    zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool
    openbox trayer x11-utils imagemagick pulseaudio pulseaudio-utils jq
    "${package_tools[@]}"
)
case "${1:-}" in
"") ;;
package) packages=("${package_tools[@]}") ;;
*)
    echo "Usage: $0 [package]" >&2
    exit 2
    ;;
esac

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
