"""Product matrices, blade-set predictions and product tensors at full size.
Run from the project's venv after installing."""

import random

from common import BUILDS, random_mv, report, time_calls


def main():
    rng = random.Random(1)
    for name, module in BUILDS.items():
        everything = list(range(module.ALGEBRA_DIM))
        dense = random_mv(module, module.ALGEBRA_DIM, rng)
        n = module.ALGEBRA_DIM
        report(f"{name}.product_matrix_gp dense, all {n} blades",
               time_calls(lambda: module.product_matrix_gp(dense, everything, everything)), n * n)
        report(f"{name}.product_blade_mask_gp dense, closed",
               time_calls(lambda: module.product_blade_mask_gp(dense, everything, True, True)))
    quenby = BUILDS["quenby"]
    blades = list(range(quenby.ALGEBRA_DIM))
    report("quenby.product_tensor_gp all 8 blades",
           time_calls(lambda: quenby.product_tensor_gp(blades, blades, blades)), len(blades) ** 3)
    ostrel = BUILDS["ostrel"]
    low = [i for i in range(ostrel.ALGEBRA_DIM) if 1 <= bin(i).count("1") <= 2]
    report(f"ostrel.product_tensor_gp grades 1-2 ({len(low)} blades per axis)",
           time_calls(lambda: ostrel.product_tensor_gp(low, low, low)), len(low) ** 3)


if __name__ == "__main__":
    main()
