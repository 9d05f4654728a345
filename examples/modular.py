"""Exact modular arithmetic in ostrel (int64 coefficients, N = 10): the inverse
of a multivector modulo a prime, and a small linear system A X = Y solved
modulo a prime."""

import ostrel


def mv(entries):
    """An ostrel multivector holding the {blade id: coefficient} entries."""
    m = ostrel.DynMV()
    m.from_dict(entries)
    return m


p = 10007  # a prime
a = mv({0: 3, 1: 2, 6: 1})  # 3 + 2 e1 + e23
x = ostrel.inv(a, p)
print(f"inv(3 + 2 e1 + e23) modulo {p} =", x.to_dict())
print("  a * inv(a) modulo p       =", ostrel.gp_mod(a, x, p).to_dict())
assert ostrel.gp_mod(a, x, p).to_dict() == {0: 1}  # the scalar 1, exactly

# Solve (2 + e1) X = 1 + 3 e2 modulo 7 for X in the span of 1, e1, e2, e12:
# the rows of the system are the blades of the product, its columns those of X.
A, Y, span = mv({0: 2, 1: 1}), mv({0: 1, 2: 3}), [0, 1, 2, 3]
X = ostrel.solve_mod(A, Y, span, span, 7)
print("the system matrix:", ostrel.product_matrix_gp(A, span, span).tolist())
print("solve_mod((2 + e1) X = 1 + 3 e2, mod 7): X =", X.to_dict())
print("  (2 + e1) X modulo 7 =", ostrel.gp_mod(A, X, 7).to_dict())
assert ostrel.gp_mod(A, X, 7).to_dict() == Y.to_dict()
