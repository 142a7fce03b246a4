#!/usr/bin/env bash
# Builds the persistence fuzz target with clang and runs it for N seconds (default 60) on a working
# copy of the seed corpus in build/fuzz/corpus-work, which keeps what earlier runs found.
# Findings (crash-*, leak-*, timeout-*, oom-*) go to build/fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build/fuzz"

"$root/scripts/install-deps.sh"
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
cmake --build "$build" -j2 --target persistence_fuzz

mkdir -p "$build/corpus-work" "$build/artifacts" "$build/xdg-config"
cp "$root"/fuzz/corpus/* "$build/corpus-work/"

# Anything the target might write to the working folder stays inside the build; the autostart
# entry is switched off by the target, the separate config folder is a second guard.
cd "$build"
export XDG_CONFIG_HOME="$build/xdg-config"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec "$build/fuzz/persistence_fuzz" "$build/corpus-work" \
    -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1
