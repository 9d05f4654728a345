"""The hot paths of ostrel on dense operands over all 1024 blades: time per
call (best of several) and, where there is one, the ratio against a
reference measured in the same run: the std::map floor of the product
kernels (bench/map_floor.cpp, path in KIV_MAP_FLOOR) and python-flint's
nmod_mat.solve of the same 1024 x 1024 system as inv. scripts/bench.sh sets
both up; without them their rows say so."""

import os
import random
import subprocess
import time

import ostrel
from common import random_mv

PRIME = 2147483629


def best_ms(fn, runs):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best * 1e3


def map_floor_ms():
    path = os.environ.get("KIV_MAP_FLOOR")
    if not path or not os.path.exists(path):
        return None
    return float(subprocess.run([path], capture_output=True, text=True, check=True).stdout)


def flint_solve_ms(a):
    """python-flint solving the system that inv(a, PRIME) builds and solves."""
    try:
        import flint
    except ImportError:
        return None
    blades = list(range(ostrel.ALGEBRA_DIM))
    m = ostrel.product_matrix_gp(ostrel.reduce(a, PRIME), blades, blades)
    n = len(blades)
    matrix = flint.nmod_mat(n, n, [int(v) % PRIME for v in m.flat], PRIME)
    rhs = flint.nmod_mat(n, 1, [1] + [0] * (n - 1), PRIME)
    return best_ms(lambda: matrix.solve(rhs), 5)


def row(label, ms, reference=None, reference_ms=None):
    line = f"{label:<46} {ms:>10.3f} ms/call"
    if reference is not None:
        line += f"   {reference} {reference_ms:.3f} ms: ratio {ms / reference_ms:.2f}" if reference_ms else \
            f"   ({reference} not available)"
    print(line, flush=True)


def main():
    rng = random.Random(1)
    blades = list(range(ostrel.ALGEBRA_DIM))
    a, b = random_mv(ostrel, 0, rng, blades), random_mv(ostrel, 0, rng, blades)
    residues = random_mv(ostrel, 0, rng, blades, bound=PRIME // 2)
    floor = map_floor_ms()

    row("product_matrix_gp dense, all 1024 blades", best_ms(lambda: ostrel.product_matrix_gp(a, blades, blades), 10))
    row("product_blade_mask_gp(A, [0, 1], complete)",
        best_ms(lambda: ostrel.product_blade_mask_gp(a, [0, 1], complete=True), 50))
    row("gp dense 1024 x 1024", best_ms(lambda: ostrel.gp(a, b), 10), "map floor", floor)
    row(f"gp_mod dense 1024 x 1024 mod {PRIME}", best_ms(lambda: ostrel.gp_mod(a, b, PRIME), 10), "map floor", floor)
    row(f"inv dense 1024 blades mod {PRIME}", best_ms(lambda: ostrel.inv(residues, PRIME), 5),
        "flint nmod_mat.solve", flint_solve_ms(residues))


if __name__ == "__main__":
    main()
