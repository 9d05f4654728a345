#!/usr/bin/env bash
# Sets up .venv-bench (the test dependencies plus python-flint, the
# reference of the modular inverse; nothing else installs it), builds the
# modules and the C++ map floor, and runs every benchmark. Figures, not
# pass/fail.
KIV_VENV="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.venv-bench"
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$PY" -m pip install -q python-flint
install_modules

cmake -S "$ROOT" -B "$ROOT/build/bench" -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_PYTHON=OFF -DKIV_BUILD_BENCH=ON >/dev/null
cmake --build "$ROOT/build/bench" -j "$(nproc)"
export KIV_MAP_FLOOR="$ROOT/build/bench/kiv_map_floor"

cd "$ROOT/bench"
for script in bench_hot_paths.py bench_products.py bench_matrices.py bench_inverse.py bench_algorithms.py; do
    "$PY" "$script"
done
