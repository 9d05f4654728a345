"""inv and solve_mod on random dense multivectors: ostrel modulo a prime
below 2^31 over subalgebras of 64, 256 and 1024 blades (the elimination is
cubic in that number), and the real inv of quenby. Run from the project's
venv after installing."""

import random

from common import BUILDS, random_mv, report, time_calls

PRIME = 2147483629


def main():
    rng = random.Random(1)
    ostrel, quenby = BUILDS["ostrel"], BUILDS["quenby"]
    one = ostrel.DynMV()
    one.set(0, 1)
    for size in (64, 256, 1024):
        # Blades 0..size-1 are closed under XOR: the span has `size` blades.
        blades = list(range(size))
        a = random_mv(ostrel, size, rng, blades=blades)
        seconds = 2.0 if size == 1024 else 0.5
        # Work: the n^3 / 3 multiply-subtract terms of the elimination.
        terms = size**3 // 3
        report(f"ostrel.inv dense {size} blades mod {PRIME}",
               time_calls(lambda: ostrel.inv(a, PRIME), seconds), terms, "terms")
        report(f"ostrel.solve_mod dense {size}x{size} mod {PRIME}",
               time_calls(lambda: ostrel.solve_mod(a, one, blades, blades, PRIME), seconds), terms, "terms")
    for size in (1, 2, 4, 8):
        a = random_mv(quenby, size, rng, blades=list(range(size)))
        report(f"quenby.inv dense {size} blades", time_calls(lambda: quenby.inv(a)))


if __name__ == "__main__":
    main()
