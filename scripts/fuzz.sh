#!/usr/bin/env bash
# Builds a fuzz target with clang and runs it for N seconds (default 60) on a working copy of its
# seed corpus in build/fuzz/<target>-work, which keeps what earlier runs found.
#   scripts/fuzz.sh [SECONDS] [persistence|clocktheme|library]
# Findings (crash-*, leak-*, timeout-*, oom-*) go to build/fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
target=${2:-persistence}
case "$target" in
    persistence) corpus="$root/fuzz/corpus" ;;
    clocktheme) corpus="$root/fuzz/corpus-clock" ;;
    library) corpus="$root/fuzz/corpus-library" ;;
    *) echo "Unknown fuzz target: $target" >&2; exit 2 ;;
esac
build="$root/build/fuzz"

"$root/scripts/install-deps.sh" run test
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "Installing clang and its sanitizer runtimes"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends clang libclang-rt-dev
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVELLA_BUILD_FUZZ=ON -DORVELLA_BUILD_TESTS=OFF
cmake --build "$build" -j2 --target "${target}_fuzz"

work="$build/${target}-work"
mkdir -p "$work" "$build/artifacts" "$build/xdg-config"
cp "$corpus"/* "$work/"

# Anything the target might write to the working folder stays inside the build; the autostart
# entry is switched off by the target, the separate config folder is a second guard.
cd "$build"
export XDG_CONFIG_HOME="$build/xdg-config"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec "$build/fuzz/${target}_fuzz" "$work" \
    -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1
