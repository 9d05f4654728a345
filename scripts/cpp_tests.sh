# Sourced by test.sh and dev.sh: run_cpp_tests BUILD_DIR [ctest args] builds
# the C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer into
# BUILD_DIR and runs them; any sanitizer report stops the test that made it.

# GoogleTest comes from Debian's libgtest-dev.
ensure_gtest() {
    [ -f /usr/include/gtest/gtest.h ] && return 0
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq && $sudo apt-get install -y -qq libgtest-dev
}

run_cpp_tests() {
    local root build
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    build="$1"
    shift
    ensure_gtest
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKIV_BUILD_PYTHON=OFF -DKIV_BUILD_TESTS=ON \
        -DKIV_SANITIZE=ON >/dev/null
    cmake --build "$build" -j "$(nproc)"
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
}
