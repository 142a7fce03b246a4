#!/usr/bin/env bash
# Builds Orvella's Debian package with CPack and checks it with the distribution's own tools: the
# launcher with desktop-file-validate, the AppStream metadata with appstreamcli, the whole package
# with lintian. An error of any of them fails; their warnings are shown.
set -euo pipefail

usage() {
    cat >&2 <<'EOF'
Usage: package.sh [--build-dir DIR] [--output DIR]
  --build-dir DIR  package this configured and built folder as it is (the tests package their own
                   build); by default build/package is configured in Release and built
  --output DIR     where the package goes (default: the build folder's packages/)
EOF
    exit 2
}

root=$(cd "$(dirname "$0")/.." && pwd)
build=""
output=""
while [ $# -gt 0 ]; do
    case $1 in
    --build-dir) [ $# -ge 2 ] || usage && build=$2 && shift 2 ;;
    --output) [ $# -ge 2 ] || usage && output=$2 && shift 2 ;;
    *) usage ;;
    esac
done

if [ -z "$build" ]; then
    "$root/scripts/install-deps.sh" run package
    build="$root/build/package"
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # Debian's hardening flags, without the debugging information that the package strips anyway.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVELLA_BUILD_TESTS=OFF "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    cmake --build "$build" -j2
else
    "$root/scripts/install-deps.sh" package
fi
build=$(realpath "$build")
[ -f "$build/CPackConfig.cmake" ] || {
    echo "not a configured build folder: $build" >&2
    exit 1
}
output=$(realpath -m "${output:-$build/packages}")
mkdir -p "$output"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# CPack's staging folder goes beside the package; only the package stays.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack") >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "cpack failed" >&2
    exit 1
}
debs=("$work"/cpack/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
    echo "cpack made no single package: ${debs[*]}" >&2
    exit 1
}
deb="$output/$(basename "${debs[0]}")"
mv -f -- "${debs[0]}" "$deb"

failed=false
dpkg-deb -x "$deb" "$work/root"
for launcher in "$work"/root/usr/share/applications/*.desktop; do
    desktop-file-validate "$launcher" || failed=true
done
for metainfo in "$work"/root/usr/share/metainfo/*.xml; do
    appstreamcli validate --no-net "$metainfo" || failed=true
done
lintian "$deb" || failed=true
if [ "$failed" = true ]; then
    echo "the package has errors: $deb" >&2
    exit 1
fi
echo "$deb"
