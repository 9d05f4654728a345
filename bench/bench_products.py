"""gp, op and ip on random multivectors of growing size, and the per-call
overhead of tiny operands. Run from the project's venv after installing."""

import random

from common import BUILDS, random_mv, report, time_calls


def main():
    rng = random.Random(1)
    sizes = {"ostrel": [1, 4, 16, 64, 256, 1024], "quenby": [1, 2, 4, 8]}
    for name, module in BUILDS.items():
        for size in sizes[name]:
            a = random_mv(module, size, rng)
            b = random_mv(module, size, rng)
            for product in ("gp", "op", "ip"):
                fn = getattr(module, product)
                rate = time_calls(lambda: fn(a, b))
                report(f"{name}.{product} {size}x{size} blades", rate, size * size, "blade pairs")
        tiny_a = random_mv(module, 1, rng, blades=[1])
        tiny_b = random_mv(module, 1, rng, blades=[2])
        report(f"{name}.gp e1*e2 (per-call overhead)", time_calls(lambda: module.gp(tiny_a, tiny_b)))


if __name__ == "__main__":
    main()
