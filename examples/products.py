"""Products in both builds: multivectors map blade ids (bit k is e_(k+1), so
3 is e12) to coefficients, and module functions multiply them."""

import ostrel
import quenby


def mv(module, entries):
    """A multivector of `module` holding the {blade id: coefficient} entries."""
    m = module.DynMV()
    m.from_dict(entries)
    return m


for module in (ostrel, quenby):
    print(f"{module.__name__}: N = {module.VECTOR_SPACE_DIM}, {module.ALGEBRA_DIM} blades")
    a = mv(module, {1: 1, 2: 1})  # e1 + e2
    b = mv(module, {1: 1, 2: -1})  # e1 - e2
    e1, e12 = mv(module, {1: 1}), mv(module, {3: 1})
    print("  (e1 + e2) * (e1 - e2) =", module.gp(a, b).to_dict())
    print("  (e1 + e2) ^ (e1 - e2) =", module.op(a, b).to_dict())
    print("  e1 | e12             =", module.ip(e1, e12).to_dict())
    print("  reverse(e12) * e1    =", module.gp_rev(e12, True, e1, False).to_dict())
    assert module.gp(a, b).to_dict() == module.op(a, b).to_dict() == {3: -2}  # the vectors are orthogonal
    assert module.ip(e1, e12).to_dict() == module.gp_rev(e12, True, e1, False).to_dict() == {2: 1}

product = ostrel.gp_mod(mv(ostrel, {1: 3}), mv(ostrel, {1: 4}), 5)
print("ostrel: (3 e1) * (4 e1) mod 5 =", product.to_dict())
assert product.to_dict() == {0: 2}  # 12 = 2 (mod 5)
