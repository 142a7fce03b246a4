#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs them through CTest,
# then checks the source format.
#
# --sanitize: the same suite, end-to-end tests included, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in its own build folder (build/sanitize); any sanitizer report (a
# memory error, undefined behaviour, a leak at exit) fails the test that met it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=0
case "${1:-}" in
"") ;;
--sanitize) sanitize=1 ;;
*)
    echo "Usage: $0 [--sanitize]" >&2
    exit 2
    ;;
esac

"$root/scripts/install-deps.sh" run test package
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

if [ "$sanitize" = 1 ]; then
    build="$root/build/sanitize"
    flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLA_BUILD_TESTS=ON \
        -DORVELLA_TEST_TIME_SCALE=2 "${launcher[@]}" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
    cmake --build "$build" -j2
    # A report ends the process with its own status, which every test takes for a failure; leaks
    # are reported at exit. Only leaks inside Qt's and the system's libraries are suppressed.
    export ASAN_OPTIONS="halt_on_error=1:exitcode=86:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="halt_on_error=1:exitcode=87:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
    ctest --test-dir "$build" --output-on-failure -j2 --timeout 900
    exit 0
fi

cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLA_BUILD_TESTS=ON \
    "${launcher[@]}"
cmake --build "$root/build/test" -j2
ctest --test-dir "$root/build/test" --output-on-failure -j2 --timeout 300
"$root/scripts/check-format.sh"
