"""Blades and the real inverse in quenby (double coefficients, N = 3):
factorization into vectors, join and meet of subspaces, and quenby.inv."""

import quenby


def mv(entries):
    """A quenby multivector holding the {blade id: coefficient} entries."""
    m = quenby.DynMV()
    m.from_dict(entries)
    return m


def same(a, b):
    """a and b differ by nothing beyond quenby's precision."""
    return quenby.is_zero(quenby.sub(a, b))


# A 2-blade, the plane of e1 + e2 and e2 + 2 e3, split into orthonormal vectors
# whose outer product is the blade divided by its magnitude.
B = quenby.op(mv({1: 1, 2: 1}), mv({2: 1, 4: 2}))
factors = quenby.blade_factorize(B)
print("B = (e1 + e2) ^ (e2 + 2 e3) =", B.to_dict())
print("blade_factorize(B) =", [f.to_dict() for f in factors])
assert len(factors) == 2 and all(abs(quenby.magnitude(f) - 1) < 1e-12 for f in factors)
assert abs(quenby.sp(*factors)) < 1e-12
assert same(quenby.op(*factors), quenby.scale(B, 1 / quenby.magnitude(B)))

# The join spans both blades, the meet is what they share: the plane of e1 and
# e2 meets the plane of e1 + e2 and e3 in the line of e1 + e2.
e1, e2, e12 = mv({1: 1}), mv({2: 1}), mv({3: 1})
P = quenby.op(mv({1: 1, 2: 1}), mv({4: 1}))
line = quenby.meet(e12, P)
print("join(e1, e2) =", quenby.join(e1, e2).to_dict())
print("meet(e12, (e1 + e2) ^ e3) =", line.to_dict())
assert quenby.join(e1, e2).to_dict() == {3: 1}
assert quenby.grades(line) == [1] and quenby.is_zero(quenby.op(line, e12)) and quenby.is_zero(quenby.op(line, P))

# The real inverse of a general multivector: a * inv(a) is 1 up to rounding.
a = mv({0: 2, 1: 1, 3: 3})  # 2 + e1 + 3 e12
x = quenby.inv(a)
print("inv(2 + e1 + 3 e12) =", x.to_dict())
print("  a * inv(a) =", quenby.gp(a, x).to_dict())
assert same(quenby.gp(a, x), mv({0: 1})) and same(quenby.gp(x, a), mv({0: 1}))
