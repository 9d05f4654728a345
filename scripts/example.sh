#!/usr/bin/env bash
# Sets everything up and runs the examples.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
install_modules
for example in "$ROOT"/examples/*.py; do
    "$PY" "$example"
done
