"""A short tour: build multivectors in both builds and print their products."""

import ostrel
import quenby


def mv(module, entries):
    m = module.DynMV()
    m.from_dict(entries)
    return m


for module in (ostrel, quenby):
    print(f"{module.__name__}: N = {module.VECTOR_SPACE_DIM}, {module.ALGEBRA_DIM} blades")
    a = mv(module, {1: 1, 2: 1})   # e1 + e2
    b = mv(module, {1: 1, 2: -1})  # e1 - e2
    print("  (e1 + e2) * (e1 - e2) =", module.gp(a, b).to_dict())
    print("  (e1 + e2) ^ (e1 - e2) =", module.op(a, b).to_dict())
    print("  e1 | e12             =", module.ip(mv(module, {1: 1}), mv(module, {3: 1})).to_dict())
    print("  reverse(e12) * e1    =", module.gp_rev(mv(module, {3: 1}), True, mv(module, {1: 1}), False).to_dict())

print("ostrel: (3 e1) * (4 e1) mod 5 =", ostrel.gp_mod(mv(ostrel, {1: 3}), mv(ostrel, {1: 4}), 5).to_dict())
