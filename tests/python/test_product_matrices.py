"""Product matrices: M @ to_matrix(X) equals to_matrix of the product."""

import itertools
import random

import numpy as np
import pytest

import ostrel
import quenby
from helpers import assert_docstrings, mv, random_mv

PRODUCTS = ["gp", "ip", "op"]
# "REV" and "reverse" are not selectors: they decode as the identity.
SELECTORS = ["id", "rev", "conj", "REV"]
INVOLUTED = {"rev", "conj"}


def reference_column(module, product, a, x, left_to_right, left_inv, right_inv, row_ids):
    # Reverse and conjugate agree in both builds (signature 0).
    kernel = getattr(module, product + "_rev")
    fa, fx = left_inv in INVOLUTED, right_inv in INVOLUTED
    y = kernel(a, fa, x, fx) if left_to_right else kernel(x, fx, a, fa)
    return module.to_matrix(y, row_ids)


@pytest.mark.parametrize("product", PRODUCTS)
def test_matrix_times_column_is_the_product(ga, product):
    rng = random.Random(PRODUCTS.index(product) * 1000 + ga.ALGEBRA_DIM)
    count = 40 if ga is ostrel else 5
    a, x = random_mv(ga, rng, count), random_mv(ga, rng, count)
    col_ids = sorted(set(x.to_dict()) | set(rng.sample(range(ga.ALGEBRA_DIM), count // 2)))
    row_ids = list(range(ga.ALGEBRA_DIM)) if ga is quenby else rng.sample(range(ga.ALGEBRA_DIM), 400)
    build = getattr(ga, "product_matrix_" + product)
    column = ga.to_matrix(x, col_ids)
    for ltr, left_inv, right_inv in itertools.product([True, False], SELECTORS, SELECTORS):
        m = build(a, col_ids, row_ids, ltr, left_inv, right_inv)
        assert m.shape == (len(set(row_ids)), len(col_ids))
        expected = reference_column(ga, product, a, x, ltr, left_inv, right_inv, row_ids)
        assert np.array_equal(m @ column, expected), (ltr, left_inv, right_inv)


@pytest.mark.parametrize("product", PRODUCTS)
def test_masked_matrix_is_the_plain_matrix_of_a_restricted(ga, product):
    rng = random.Random(7)
    a = random_mv(ga, rng, 30 if ga is ostrel else 4)
    a_ids = rng.sample(range(ga.ALGEBRA_DIM), 30 if ga is ostrel else 4)
    restricted = mv(ga, {i: a.get(i) for i in a_ids})  # zeros where a stores nothing
    ids = list(range(ga.ALGEBRA_DIM))
    plain, masked = (getattr(ga, "product_matrix_" + product + s) for s in ("", "_masked"))
    for ltr, left_inv, right_inv in itertools.product([True, False], ["id", "rev"], ["id", "conj"]):
        assert np.array_equal(masked(a, a_ids, ids, ids, ltr, left_inv, right_inv),
                              plain(restricted, ids, ids, ltr, left_inv, right_inv))
    assert np.array_equal(masked(a, list(a.to_dict()), ids, ids), plain(a, ids, ids))


@pytest.mark.parametrize("product", PRODUCTS)
def test_stacked_matrix_stacks_plain_blocks(ga, product):
    rng = random.Random(3)
    blades = rng.sample(range(ga.ALGEBRA_DIM), 20 if ga is ostrel else 4)
    mvs = [random_mv(ga, rng, blades) for _ in range(3)]
    col_ids, row_ids = rng.sample(range(ga.ALGEBRA_DIM), 6), list(range(ga.ALGEBRA_DIM))
    stacked, plain = (getattr(ga, "product_matrix_" + s + product) for s in ("array_", ""))
    for ltr in (True, False):
        blocks = [plain(m, col_ids, row_ids, ltr) for m in mvs]
        assert np.array_equal(stacked(mvs, col_ids, row_ids, ltr), np.vstack(blocks))


E1 = {1: 1}
IDS4 = [0, 1, 2, 3]
# (function, a, kwargs, expected nonzero entries {(row, col): value}) over rows/cols 0..3
ENTRY_CASES = [
    ("gp", {}, {(1, 0): 1, (0, 1): 1, (3, 2): 1, (2, 3): 1}),
    ("gp", {"left_to_right": False}, {(1, 0): 1, (0, 1): 1, (3, 2): -1, (2, 3): -1}),
    ("gp", {"right_inv": "rev"}, {(1, 0): 1, (0, 1): 1, (3, 2): 1, (2, 3): -1}),
    ("op", {}, {(1, 0): 1, (3, 2): 1}),
    ("op", {"left_to_right": False}, {(1, 0): 1, (3, 2): -1}),
    ("ip", {}, {(0, 1): 1, (2, 3): 1}),
    ("ip", {"left_to_right": False}, {(0, 1): 1, (2, 3): -1}),
]


@pytest.mark.parametrize("product,kwargs,entries", ENTRY_CASES)
def test_e1_matrices(ga, product, kwargs, entries):
    m = getattr(ga, "product_matrix_" + product)(mv(ga, E1), IDS4, IDS4, **kwargs)
    expected = np.zeros((4, 4))
    for (r, c), v in entries.items():
        expected[r, c] = v
    assert np.array_equal(m, expected)
    assert m.dtype == (np.int64 if ga is ostrel else np.float64)


def test_left_inv_acts_on_a_whichever_side_it_stands(ga):
    a = mv(ga, {3: 1})  # e12: reverse is -e12
    m = ga.product_matrix_gp(a, [1], [2], False, "rev", "id")
    assert m.tolist() == [[-ga.gp(mv(ga, {1: 1}), a).get(2)]]


@pytest.mark.parametrize("selector", ["REV", "reverse", "rev ", "", "Conj", "identity"])
def test_other_selector_texts_are_the_identity(ga, selector):
    a = mv(ga, {3: 2, 5: 1, 6: -1, 7: 4})
    ids = list(range(8))
    identity = ga.product_matrix_gp(a, ids, ids)
    assert np.array_equal(ga.product_matrix_gp(a, ids, ids, True, selector, selector), identity)
    assert np.array_equal(ga.product_matrix_gp_masked(a, [3, 7], ids, ids, True, selector, "id"),
                          ga.product_matrix_gp_masked(a, [3, 7], ids, ids))
    assert np.array_equal(ga.product_matrix_gp(a, ids, ids, True, "rev", "rev"),
                          ga.product_matrix_gp(a, ids, ids, True, "conj", "conj"))


def test_ids_are_read_as_sets(ga):
    a = mv(ga, {1: 2, 3: -1, 6: 5})
    sorted_m = ga.product_matrix_ip(a, [0, 1, 2, 5], [1, 2, 4, 7])
    assert np.array_equal(ga.product_matrix_ip(a, [5, 2, 1, 0, 2], [7, 4, 4, 2, 1]), sorted_m)
    assert np.array_equal(ga.product_matrix_rev([3, 0, 3]), np.diag([1, -1]))


@pytest.mark.parametrize("call", [
    lambda g, a: g.product_matrix_gp(a, [], [0, 1]),
    lambda g, a: g.product_matrix_op(a, [0, 1], []),
    lambda g, a: g.product_matrix_ip_masked(a, [1], [], [1]),
    lambda g, a: g.product_matrix_array_gp([a], [0], []),
    lambda g, a: g.product_matrix_rev([]),
    lambda g, a: g.product_matrix_conj([]),
])
def test_empty_id_lists_give_shape_0_0(ga, call):
    assert call(ga, mv(ga, E1)).shape == (0, 0)


def test_empty_a_or_a_mask_gives_zeros(ga):
    assert np.array_equal(ga.product_matrix_gp(ga.DynMV(), [0, 1], [0, 1, 2]), np.zeros((3, 2)))
    assert np.array_equal(ga.product_matrix_op_masked(mv(ga, E1), [], [0, 1], [0, 1]), np.zeros((2, 2)))


def test_product_blade_outside_rows_leaves_no_trace(ga):
    assert ga.product_matrix_gp(mv(ga, E1), [2], [0]).tolist() == [[0]]


def test_diagonals(ga):
    expected = np.diag([1, 1, -1, -1])
    assert np.array_equal(ga.product_matrix_rev([7, 3, 1, 0]), expected)
    assert np.array_equal(ga.product_matrix_conj([0, 1, 3, 7]), expected)
    assert np.array_equal(ga.product_matrix_rev([0, 3, 7]), np.diag([1, -1, -1]))


def test_negative_zero_entries_in_quenby():
    a = mv(quenby, {1: 2, 2: 0})
    m = quenby.product_matrix_gp(a, [1], [3])  # e2 e1 = -e12 from the stored zero
    assert m[0, 0] == 0 and np.signbit(m[0, 0])
    m = quenby.product_matrix_gp_masked(a, [4], [1], [5])  # e3 is not stored; e3 e1 = -e13
    assert m[0, 0] == 0 and np.signbit(m[0, 0])
    m = quenby.product_matrix_array_gp([a], [1], [3])
    assert np.signbit(m[0, 0])
    # e12 e1 = -e2 on the reversed (negated) zero is 0.0 again
    assert not np.signbit(quenby.product_matrix_gp(mv(quenby, {3: 0}), [1], [2], True, "rev", "id")[0, 0])


def test_stacked_uses_the_blades_of_the_first_multivector(ga):
    first, second = mv(ga, {1: 2, 2: 3}), mv(ga, {1: 4, 2: 5, 4: 9})
    assert ga.product_matrix_array_gp([first, second], [0], [1, 2]).tolist() == [[2], [3], [4], [5]]
    assert ga.product_matrix_array_gp([first, mv(ga, {1: 4})], [0], [1]).tolist() == [[2], [4]]


STACKED_FRAMES = {
    "gp": "EvalProductMatrixArray_GP, line 661: Error evaluating product matrix from geometric product",
    "ip": "EvalProductMatrixArray_IP, line 781: Error evaluating product matrix from inner product",
    "op": "EvalProductMatrixArray_OP, line 900: Error evaluating product matrix from outer product",
}
CORE_FRAME = "_EvalProductMatrix, line 342: Error evaluating product matrix"


@pytest.mark.parametrize("product", PRODUCTS)
def test_stacked_failures(ga, product):
    stacked = getattr(ga, "product_matrix_array_" + product)
    with pytest.raises(RuntimeError) as err:
        stacked([], [0], [0])
    assert str(err.value) == "\n".join(
        ["_EvalProductMatrix, line 331: List of multivectors is empty", CORE_FRAME, STACKED_FRAMES[product]])
    with pytest.raises(RuntimeError) as err:
        stacked([mv(ga, {1: 2, 2: 3}), mv(ga, {1: 4})], [1, 3], [0, 1, 2, 3])
    assert str(err.value) == "\n".join(
        ["GetValue, line 266: Invalid blade index", CORE_FRAME, STACKED_FRAMES[product]])


@pytest.mark.parametrize("call", [
    lambda g, a, bad: g.product_matrix_gp(a, [bad], [0]),
    lambda g, a, bad: g.product_matrix_ip(a, [0], [1, bad]),
    lambda g, a, bad: g.product_matrix_op_masked(a, [bad], [0], [0]),
    lambda g, a, bad: g.product_matrix_array_gp([a], [0], [bad]),
    lambda g, a, bad: g.product_matrix_array_op([], [bad], [0]),
    lambda g, a, bad: g.product_matrix_rev([bad]),
    lambda g, a, bad: g.product_matrix_conj([0, bad]),
])
def test_blade_ids_out_of_range_are_value_errors(ga, call):
    with pytest.raises(ValueError):
        call(ga, mv(ga, E1), ga.ALGEBRA_DIM)


def test_docstrings():
    expected = {
        "product_matrix_gp": "Build geometric product matrix M: M*vec(X)=vec(A*X) (or X*A).",
        "product_matrix_ip": "Build inner product matrix M: M*vec(X)=vec(A|X) (or X|A).",
        "product_matrix_op": "Build outer product matrix M: M*vec(X)=vec(A^X) (or X^A).",
        "product_matrix_gp_masked": "Build geometric product matrix restricting which blades of A participate.",
        "product_matrix_ip_masked": "Build inner product matrix restricting which blades of A participate.",
        "product_matrix_op_masked": "Build outer product matrix restricting which blades of A participate.",
        "product_matrix_array_gp": "Build stacked geometric product matrix from list of MVs.",
        "product_matrix_array_ip": "Build stacked inner product matrix from list of MVs.",
        "product_matrix_array_op": "Build stacked outer product matrix from list of MVs.",
        "product_matrix_rev": "Build diagonal reverse product matrix: M[i,i] = +-1 by grade.",
        "product_matrix_conj": "Build diagonal conjugate product matrix: M[i,i] = +-1 by grade and signature.",
    }
    assert_docstrings((ostrel, quenby), expected)
    assert ostrel.product_matrix_gp_masked(
        a=mv(ostrel, E1), a_ids=[1], col_ids=[0], row_ids=[1], left_to_right=True, left_inv="id",
        right_inv="id").tolist() == [[1]]
    assert ostrel.product_matrix_array_ip(mvs=[mv(ostrel, E1)], col_ids=[1], row_ids=[0],
                                          left_to_right=False).tolist() == [[1]]
    assert ostrel.product_matrix_rev(mask_ids=[3]).tolist() == [[-1]]
    assert ostrel.product_matrix_conj(mask_ids=[3]).tolist() == [[-1]]
