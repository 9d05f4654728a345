# Sourced by the other scripts: finds CPython 3.13 and prepares .venv (or
# the venv that KIV_VENV names) with the build and test dependencies that
# pyproject.toml lists. Only package installs by name reach the network.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VENV="${KIV_VENV:-$ROOT/.venv}"
PY="$VENV/bin/python"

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

# A venv of another Python (or a broken one) is made anew.
if ! { [ -x "$PY" ] && "$PY" -c 'import sys; sys.exit(sys.version_info[:2] != (3, 13))' 2>/dev/null; }; then
    PY313="$(find_python313)" || {
        echo "error: CPython 3.13 not found (looked for pyenv's versions/3.13*/bin/python3.13 and python3.13 on PATH)" >&2
        exit 1
    }
    rm -rf "$VENV"
    "$PY313" -m venv "$VENV"
fi
"$PY" -m pip install -q --upgrade pip

# The one list: the build requirements, the run-time dependencies and the
# test extra of pyproject.toml.
mapfile -t REQUIREMENTS < <("$PY" - "$ROOT/pyproject.toml" <<'PYTHON'
import sys
import tomllib

with open(sys.argv[1], "rb") as f:
    project = tomllib.load(f)
for requirement in (project["build-system"]["requires"] + project["project"]["dependencies"]
                    + project["project"]["optional-dependencies"]["test"]):
    print(requirement)
PYTHON
)
"$PY" -m pip install -q "${REQUIREMENTS[@]}"

# Builds and installs both modules into the venv (incremental build in build/wheel).
install_modules() {
    "$PY" -m pip install -q --no-build-isolation --no-deps -C build-dir="$ROOT/build/wheel" "$ROOT"
}
