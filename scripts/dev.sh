#!/usr/bin/env bash
# Developer loop, no install: `scripts/dev.sh NAME py` builds both modules
# into build/NAME-py and runs pytest on them (extra args go to pytest);
# `scripts/dev.sh NAME cpp [ctest args]` builds the sanitized C++ tests into
# build/NAME-cpp and runs them. Needs .venv from scripts/env.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PY="$ROOT/.venv/bin/python"
NAME="$1"; KIND="$2"; shift 2
case "$KIND" in
py)
    B="$ROOT/build/$NAME-py"
    cmake -S "$ROOT" -B "$B" -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_PYTHON=ON -DKIV_BUILD_TESTS=OFF \
        -DPython_EXECUTABLE="$PY" -Dpybind11_DIR="$("$PY" -m pybind11 --cmakedir)" >/dev/null
    cmake --build "$B" -j "$(nproc)"
    cd "$ROOT/tests/python" && PYTHONPATH="$B" "$PY" -m pytest -q -p no:cacheprovider "$@"
    ;;
cpp)
    B="$ROOT/build/$NAME-cpp"
    cmake -S "$ROOT" -B "$B" -DCMAKE_BUILD_TYPE=Debug -DKIV_BUILD_PYTHON=OFF -DKIV_BUILD_TESTS=ON \
        -DKIV_SANITIZE=ON >/dev/null
    cmake --build "$B" -j "$(nproc)"
    ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --test-dir "$B" --output-on-failure -j "$(nproc)" "$@"
    ;;
*) echo "usage: scripts/dev.sh NAME py|cpp [args]" >&2; exit 2 ;;
esac
