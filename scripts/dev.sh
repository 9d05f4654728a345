#!/usr/bin/env bash
# Developer loop, no install; see usage below. Needs .venv from
# scripts/env.sh (any command of the README makes it) for `py`.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PY="$ROOT/.venv/bin/python"

usage() {
    cat >&2 <<'TEXT'
usage: scripts/dev.sh NAME py [pytest args]   build both modules into build/NAME-py, run pytest on them
       scripts/dev.sh NAME cpp [ctest args]   build the sanitized C++ tests into build/NAME-cpp, run them
TEXT
    exit 2
}

[ $# -ge 2 ] || usage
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
    source "$ROOT/scripts/cpp_tests.sh"
    run_cpp_tests "$ROOT/build/$NAME-cpp" "$@"
    ;;
*) usage ;;
esac
