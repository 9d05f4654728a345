#!/usr/bin/env bash
# Sets everything up and runs every C++ test (under ASan and UBSan) and every
# Python test. Exits non-zero on any failure.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$ROOT/scripts/cpp_tests.sh"

run_cpp_tests "$ROOT/build/cpp-tests"

install_modules
cd "$ROOT/tests/python"
"$PY" -m pytest -q
