# Sourced by the other scripts: finds CPython 3.13 and prepares .venv with
# the build and test tools. Only package installs by name reach the network.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VENV="$ROOT/.venv"

find_python313() {
    local candidate
    if command -v pyenv >/dev/null 2>&1; then
        for candidate in "$(pyenv root)"/versions/3.13*/bin/python3.13; do
            [ -x "$candidate" ] && { echo "$candidate"; return 0; }
        done
    fi
    for candidate in "$HOME"/.pyenv/versions/3.13*/bin/python3.13 "$(command -v python3.13 || true)"; do
        [ -n "$candidate" ] && [ -x "$candidate" ] && { echo "$candidate"; return 0; }
    done
    return 1
}

if [ ! -x "$VENV/bin/python" ]; then
    PY313="$(find_python313)" || {
        echo "error: CPython 3.13 not found (looked for pyenv's versions/3.13*/bin/python3.13 and python3.13 on PATH)" >&2
        exit 1
    }
    "$PY313" -m venv "$VENV"
fi
PY="$VENV/bin/python"
"$PY" -m pip install -q --upgrade pip
"$PY" -m pip install -q "pybind11>=3.0.1" "numpy>=2" "scikit-build-core>=0.10" pytest

# Builds and installs both modules into .venv (incremental build in build/wheel).
install_modules() {
    "$PY" -m pip install -q --no-build-isolation --no-deps -C build-dir="$ROOT/build/wheel" "$ROOT"
}
