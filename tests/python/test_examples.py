"""Every examples/*.py runs cleanly, in a child process, against the modules under test."""

import os
import pathlib
import subprocess
import sys

import pytest

import ostrel
import quenby

EXAMPLES = sorted((pathlib.Path(__file__).resolve().parents[2] / "examples").glob("*.py"))


def test_there_are_examples():
    assert EXAMPLES


@pytest.mark.parametrize("example", EXAMPLES, ids=lambda path: path.name)
def test_example_runs(example):
    # The modules this test imported come first on the child's path.
    path = [os.path.dirname(m.__file__) for m in (ostrel, quenby)] + [os.environ.get("PYTHONPATH", "")]
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in path if p))
    child = subprocess.run([sys.executable, str(example)], capture_output=True, text=True, timeout=120, env=env)
    assert child.returncode == 0, child.stdout + child.stderr
    assert child.stdout.strip(), "an example shows what it does"
