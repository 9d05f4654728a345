#!/usr/bin/env bash
# Sets everything up and runs every C++ test (under ASan and UBSan) and every
# Python test. Exits non-zero on any failure.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

if [ ! -f /usr/include/gtest/gtest.h ]; then
    if [ "$(id -u)" = 0 ]; then
        apt-get update -qq && apt-get install -y -qq libgtest-dev
    else
        sudo apt-get update -qq && sudo apt-get install -y -qq libgtest-dev
    fi
fi

JOBS="$(nproc)"
cmake -S "$ROOT" -B "$ROOT/build/cpp-tests" -DCMAKE_BUILD_TYPE=Debug \
    -DKIV_BUILD_PYTHON=OFF -DKIV_BUILD_TESTS=ON -DKIV_SANITIZE=ON >/dev/null
cmake --build "$ROOT/build/cpp-tests" -j "$JOBS"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$ROOT/build/cpp-tests" --output-on-failure -j "$JOBS"

install_modules
cd "$ROOT/tests/python"
"$PY" -m pytest -q
