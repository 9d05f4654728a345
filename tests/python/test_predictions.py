"""Blade-set predictions, forward (one pass and closure) and inverse."""

import random

import pytest

import ostrel
import quenby
from helpers import mv, assert_docstrings

RULES = {
    "gp": lambda a, x: True,
    "ip": lambda a, x: a != 0 and x != 0 and (a & x) in (a, x),
    "op": lambda a, x: a & x == 0,
}


def step(rule, a_ids, ids):
    return {a ^ x for a in a_ids for x in ids if rule(a, x)}


def closure(rule, a_ids, x_ids):
    acc, cur = set(), set(x_ids)
    while True:
        prev = set(acc)
        acc |= step(rule, a_ids, cur)
        cur = acc
        if acc == prev:
            return acc


@pytest.mark.parametrize("product", list(RULES))
def test_forward_predictions_match_the_rule(ga, product):
    rng = random.Random(len(product) + ga.ALGEBRA_DIM)
    rule = RULES[product]
    by_ids, by_mv = (getattr(ga, f"product_blade_mask_{product}{s}") for s in ("_a", ""))
    for size in (1, 3, 6):
        a_ids = rng.sample(range(ga.ALGEBRA_DIM), min(size, ga.ALGEBRA_DIM))
        x_ids = [rng.randrange(ga.ALGEBRA_DIM) for _ in range(size)]
        a = mv(ga, {i: 0 for i in a_ids})  # stored zeros count like any blade
        for complete in (False, True):
            expected = sorted((closure if complete else step)(rule, a_ids, x_ids))
            for ltr in (True, False):
                assert by_ids(a_ids + a_ids[:1], x_ids, ltr, complete) == expected
                assert by_mv(a, list(reversed(x_ids)), ltr, complete) == expected


@pytest.mark.parametrize("product", list(RULES))
def test_inverse_prediction_keeps_blades_that_reach_c(ga, product):
    rng = random.Random(11)
    inverse = getattr(ga, "product_blade_mask_inv_" + product)
    forward = getattr(ga, f"product_blade_mask_{product}_a")
    a_ids = rng.sample(range(ga.ALGEBRA_DIM), 3)
    c_ids = rng.sample(range(ga.ALGEBRA_DIM), 4)
    expected = [j for j in range(ga.ALGEBRA_DIM) if set(forward(a_ids, [j])) & set(c_ids)]
    assert inverse(a_ids, c_ids) == expected
    assert inverse(a_ids[::-1] * 2, c_ids[::-1], False) == expected


CASES = [
    ("product_blade_mask_gp_a", ([1], [2]), [3]),
    ("product_blade_mask_gp_a", ([1], [2], True, True), [2, 3]),
    ("product_blade_mask_gp_a", ([1, 2], [1], True, True), [0, 1, 2, 3]),
    ("product_blade_mask_gp_a", ([0], [5, 1]), [1, 5]),
    ("product_blade_mask_gp_a", ([], [1], True, True), []),
    ("product_blade_mask_gp_a", ([1], [], True, True), []),
    ("product_blade_mask_ip_a", ([1], [1]), [0]),
    ("product_blade_mask_ip_a", ([0], [1, 2, 3]), []),
    ("product_blade_mask_ip_a", ([1, 3], [0]), []),
    ("product_blade_mask_ip_a", ([0, 3], [1]), [2]),
    ("product_blade_mask_ip_a", ([0, 3], [1], True, True), [1, 2]),
    ("product_blade_mask_op_a", ([1], [1]), []),
    ("product_blade_mask_op_a", ([1], [2]), [3]),
    ("product_blade_mask_op_a", ([1], [2], False, True), [3]),
    ("product_blade_mask_op_a", ([0], [5]), [5]),
    ("product_blade_mask_inv_gp", ([1], [0]), [1]),
    ("product_blade_mask_inv_gp", ([0], [6, 2, 6]), [2, 6]),
    ("product_blade_mask_inv_gp", ([], [1]), []),
    ("product_blade_mask_inv_gp", ([1], []), []),
    ("product_blade_mask_inv_ip", ([1], [0]), [1]),
    ("product_blade_mask_inv_ip", ([1], [1]), []),
    ("product_blade_mask_inv_op", ([1], [1]), [0]),
    ("product_blade_mask_inv_op", ([0], [5]), [5]),
]


@pytest.mark.parametrize("name,args,expected", CASES)
def test_prediction_cases(ga, name, args, expected):
    assert getattr(ga, name)(*args) == expected


def test_multivector_forms(ga):
    e1 = mv(ga, {1: 1})
    assert ga.product_blade_mask_gp(e1, [2]) == [3]
    assert ga.product_blade_mask_gp(e1, [2], complete=True) == [2, 3]
    assert ga.product_blade_mask_gp(mv(ga, {4: 0}), [0]) == [4]
    assert ga.product_blade_mask_ip(mv(ga, {0: 1, 1: 2, 7: 3}), [0]) == []
    assert ga.product_blade_mask_op(ga.DynMV(), [1, 2], True, True) == []
    assert ga.product_blade_mask_gp(e1, []) == []


def test_dense_gp_closure_is_everything(ga):
    dense = mv(ga, {i: 1 for i in range(ga.ALGEBRA_DIM)})
    assert ga.product_blade_mask_gp(dense, [0], True, True) == list(range(ga.ALGEBRA_DIM))


NAMES = ["product_blade_mask_gp_a", "product_blade_mask_ip_a", "product_blade_mask_op_a",
         "product_blade_mask_inv_gp", "product_blade_mask_inv_ip", "product_blade_mask_inv_op"]


@pytest.mark.parametrize("name", NAMES)
def test_ids_out_of_range_are_value_errors(ga, name):
    fn = getattr(ga, name)
    for args in (([ga.ALGEBRA_DIM], [0]), ([0], [1, ga.ALGEBRA_DIM])):
        with pytest.raises(ValueError):
            fn(*args)
    with pytest.raises(ValueError):
        ga.product_blade_mask_op(mv(ga, {1: 1}), [2**32 - 1])


def test_docstrings_and_keywords():
    expected = {
        "product_blade_mask_gp_a": "Predict output blade ids of GP from A-mask and B-mask.",
        "product_blade_mask_ip_a": "Predict output blade ids of IP from A-mask and B-mask.",
        "product_blade_mask_op_a": "Predict output blade ids of OP from A-mask and B-mask.",
        "product_blade_mask_inv_gp": "Predict maximal B-mask blade ids for A*X=C from A-mask and C-mask.",
        "product_blade_mask_inv_ip": "Predict maximal B-mask blade ids for A|X=C from A-mask and C-mask.",
        "product_blade_mask_inv_op": "Predict maximal B-mask blade ids for A^X=C from A-mask and C-mask.",
        "product_blade_mask_gp": "Predict output blade ids of geometric product A*X (or X*A).",
        "product_blade_mask_ip": "Predict output blade ids of inner product A|X (or X|A).",
        "product_blade_mask_op": "Predict output blade ids of outer product A^X (or X^A).",
    }
    assert_docstrings((ostrel, quenby), expected)
    assert ostrel.product_blade_mask_gp_a(a_ids=[1], col_ids=[2], left_to_right=False, complete=True) == [2, 3]
    assert ostrel.product_blade_mask_inv_op(a_ids=[1], c_ids=[1], left_to_right=False) == [0]
    assert quenby.product_blade_mask_ip(a=mv(quenby, {3: 1}), col_ids=[1], left_to_right=True,
                                        complete=False) == [2]
