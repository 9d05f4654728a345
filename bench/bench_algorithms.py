"""vp, blade_inverse, blade_factorize, join and meet on random blades of
every grade. Run with the modules on PYTHONPATH."""

import random

import ostrel
from common import BUILDS, random_blade, report, time_calls


def small_blade(module, grade, rng):
    """ostrel: a blade from vectors with coefficients in {-2, -1, 1, 2}.

    The generic +-1000 vectors overflow 64-bit sums of squares from grade 3
    on, which would time failures instead of the algorithms."""
    blade = module.DynMV()
    blade.set(0, 1)
    for _ in range(grade):
        v = module.DynMV()
        for k in range(module.VECTOR_SPACE_DIM):
            v.set(1 << k, rng.choice((-2, -1, 1, 2)))
        blade = module.op(blade, v)
    return blade


def timed(label, fn):
    """Reports fn's rate; a call that raises is timed as such and marked."""
    try:
        fn()
    except RuntimeError:
        def guarded():
            try:
                fn()
            except RuntimeError:
                pass
        report(label + " (raises)", time_calls(guarded))
        return
    report(label, time_calls(fn))


def main():
    rng = random.Random(1)
    for name, module in BUILDS.items():
        make = small_blade if module is ostrel else random_blade
        vector = make(module, 1, rng)
        for grade in range(1, module.VECTOR_SPACE_DIM + 1):
            a, b = make(module, grade, rng), make(module, grade, rng)
            size = f"grade {grade} ({a.blade_count()} blades)"
            timed(f"{name}.vp {size} on a vector", lambda: module.vp(a, vector))
            timed(f"{name}.blade_inverse {size}", lambda: module.blade_inverse(a))
            timed(f"{name}.blade_factorize {size}", lambda: module.blade_factorize(a))
            timed(f"{name}.join {size}", lambda: module.join(a, b))
            timed(f"{name}.meet {size}", lambda: module.meet(a, b))


if __name__ == "__main__":
    main()
