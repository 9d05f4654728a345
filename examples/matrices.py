"""Multivectors as NumPy arrays in quenby (double coefficients, N = 3; ostrel
has the same calls with int64 arrays): the matrix of a product, and columns
of coefficients to and from multivectors."""

import numpy as np

import quenby


def mv(entries):
    """A quenby multivector holding the {blade id: coefficient} entries."""
    m = quenby.DynMV()
    m.from_dict(entries)
    return m


a = mv({0: 1, 1: 2, 6: -1})  # 1 + 2 e1 - e23
x = mv({1: 3, 2: -1, 4: 0.5})  # 3 e1 - e2 + 0.5 e3
col_ids = [1, 2, 4]  # the blades x may hold: e1, e2, e3
row_ids = list(range(quenby.ALGEBRA_DIM))  # every blade the product may hold

# M turns the coefficient column of x into that of the product a x.
M = quenby.product_matrix_gp(a, col_ids, row_ids)
print(f"product_matrix_gp(a, {col_ids}, all 8 blades), the matrix of x -> a x:")
print(M)
column = quenby.to_matrix(x, col_ids)
print("M @ to_matrix(x) == to_matrix(a x):", (M @ column).ravel().tolist())
assert np.array_equal(M @ column, quenby.to_matrix(quenby.gp(a, x), row_ids))

# to_matrix gives an (n, 1) column over the listed blades; from_matrix reads it back.
print("to_matrix(x, [1, 2, 4]) =", column.ravel().tolist(), "shape", column.shape)
assert quenby.from_matrix(column, col_ids).to_dict() == x.to_dict()

# The batch forms put one multivector in each column.
batch = quenby.to_matrix_batch([a, x], row_ids)
print("to_matrix_batch([a, x], all 8 blades):")
print(batch)
assert [m.to_dict() for m in quenby.from_matrix_batch(batch, row_ids)] == [a.to_dict(), x.to_dict()]
print("from_matrix and from_matrix_batch give a and x back")
