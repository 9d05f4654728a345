"""Timing helpers and random operands shared by the benchmark scripts.

Figures, not pass/fail: each script prints one line per case.
"""

import random
import time

import ostrel
import quenby

BUILDS = {"ostrel": ostrel, "quenby": quenby}


def random_mv(module, n_blades, rng, blades=None, bound=1000):
    """A DynMV with `n_blades` distinct random blades (or exactly `blades`);
    ostrel's coefficients are non-zero integers within +-bound."""
    ids = blades if blades is not None else rng.sample(range(module.ALGEBRA_DIM), n_blades)
    m = module.DynMV()
    integer = module is ostrel
    for i in ids:
        m.set(i, rng.randint(-bound, bound) or 1 if integer else rng.uniform(-1.0, 1.0))
    return m


def random_vector(module, rng):
    """A random grade-1 multivector with every basis vector present."""
    return random_mv(module, 0, rng, blades=[1 << k for k in range(module.VECTOR_SPACE_DIM)])


def random_blade(module, grade, rng):
    """A random blade of `grade`: the outer product of `grade` random vectors."""
    blade = module.DynMV()
    blade.set(0, 1)
    for _ in range(grade):
        blade = module.op(blade, random_vector(module, rng))
    return blade


def time_calls(fn, min_seconds=0.2, max_calls=1_000_000):
    """Calls fn() repeatedly for about min_seconds; returns calls per second."""
    calls = 0
    start = time.perf_counter()
    elapsed = 0.0
    batch = 1
    while elapsed < min_seconds and calls < max_calls:
        for _ in range(batch):
            fn()
        calls += batch
        batch *= 2
        elapsed = time.perf_counter() - start
    return calls / elapsed


def report(label, calls_per_second, work_per_call=None, unit="terms"):
    """One line: calls per second and, when given, work units per second."""
    line = f"{label:<50} {calls_per_second:>14,.0f} calls/s"
    if work_per_call is not None:
        line += f" {calls_per_second * work_per_call:>16,.0f} {unit}/s"
    print(line, flush=True)
