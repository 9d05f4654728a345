"""Product tensors: O contracted with two coefficient columns is the product."""

import itertools
import random

import numpy as np
import pytest

import ostrel
import quenby
from helpers import assert_docstrings, mv, random_mv

INVOLUTIONS = ["id", "rev", "conj"]


@pytest.mark.parametrize("product", ["gp", "ip", "op"])
def test_contracted_tensor_is_the_product(ga, product):
    rng = random.Random(ga.ALGEBRA_DIM + len(product))
    n = 25 if ga is ostrel else 5
    x, y = random_mv(ga, rng, n), random_mv(ga, rng, n)
    a_ids = sorted(x.to_dict()) + [rng.randrange(ga.ALGEBRA_DIM)]
    b_ids = sorted(y.to_dict())
    c_ids = list(range(ga.ALGEBRA_DIM)) if ga is quenby else rng.sample(range(ga.ALGEBRA_DIM), 200)
    xs, ys = ga.to_matrix(x, a_ids)[:, 0], ga.to_matrix(y, b_ids)[:, 0]
    kernel = getattr(ga, product + "_rev")  # reverse and conjugate agree (signature 0)
    reverse_c = ga.product_matrix_rev(c_ids)
    for ltr, left, right, c in itertools.product([True, False], INVOLUTIONS, INVOLUTIONS, INVOLUTIONS):
        o = ga.product_tensor_gp(a_ids, b_ids, c_ids, ltr, left, right, c, product)
        assert o.shape == (len(set(c_ids)), len(set(a_ids)), len(b_ids))
        fx, fy = left != "id", right != "id"
        z = kernel(x, fx, y, fy) if ltr else kernel(y, fy, x, fx)
        expected = ga.to_matrix(z, c_ids)[:, 0]
        if c != "id":
            expected = reverse_c @ expected
        assert np.array_equal(np.einsum("kij,i,j->k", o, xs, ys), expected), (ltr, left, right, c)


def entries(o):
    return {idx: o[idx] for idx in zip(*np.nonzero(o))}


CASES = [
    ("gp", ([1], [2], [3]), {}, {(0, 0, 0): 1}),
    ("gp", ([1], [2], [3]), {"left_to_right": False}, {(0, 0, 0): -1}),
    ("gp", ([1], [2], [0]), {}, {}),
    ("gp", ([1, 2], [1, 2], [0, 3]), {}, {(0, 0, 0): 1, (0, 1, 1): 1, (1, 0, 1): 1, (1, 1, 0): -1}),
    ("gp", ([2, 1, 2], [2, 1], [3, 0, 0]), {}, {(0, 0, 0): 1, (0, 1, 1): 1, (1, 0, 1): 1, (1, 1, 0): -1}),
    ("gp", ([1, 2], [1, 2], [0, 3]), {"c_inv": "rev"},
     {(0, 0, 0): 1, (0, 1, 1): 1, (1, 0, 1): -1, (1, 1, 0): 1}),
    ("gp", ([1, 2], [1, 2], [0, 3]), {"right_inv": "rev"},
     {(0, 0, 0): 1, (0, 1, 1): 1, (1, 0, 1): 1, (1, 1, 0): -1}),
    ("op", ([1, 2], [1, 2], [0, 3]), {}, {(1, 0, 1): 1, (1, 1, 0): -1}),
    ("ip", ([1, 2], [1, 2], [0, 3]), {}, {(0, 0, 0): 1, (0, 1, 1): 1}),
    ("ip", ([0, 1], [0, 1], [0, 1]), {}, {(0, 1, 1): 1}),
    ("ip", ([1, 2], [1, 2], [0, 3]), {"_product": "gp"},
     {(0, 0, 0): 1, (0, 1, 1): 1, (1, 0, 1): 1, (1, 1, 0): -1}),
    ("gp", ([1, 2], [1, 2], [0, 3]), {"_product": "op"}, {(1, 0, 1): 1, (1, 1, 0): -1}),
]


@pytest.mark.parametrize("product,ids,kwargs,expected", CASES)
def test_tensor_cases(ga, product, ids, kwargs, expected):
    o = getattr(ga, "product_tensor_" + product)(*ids, **kwargs)
    assert entries(o) == expected
    assert o.dtype == (np.int64 if ga is ostrel else np.float64)
    assert o.flags.c_contiguous and o.flags.writeable and o.flags.owndata
    assert not np.signbit(o[o == 0]).any()  # never -0.0


def test_conj_equals_rev(ga):
    ids = list(range(ga.ALGEBRA_DIM))[:16]
    for kw in ("left_inv", "right_inv", "c_inv"):
        assert np.array_equal(ga.product_tensor_gp(ids, ids, ids, **{kw: "conj"}),
                              ga.product_tensor_gp(ids, ids, ids, **{kw: "rev"}))


@pytest.mark.parametrize("ids,shape", [
    (([], [1, 2], [0]), (1, 0, 2)),
    (([1], [], [0, 1, 2]), (3, 1, 0)),
    (([1, 2], [3], []), (0, 2, 1)),
    (([], [], []), (0, 0, 0)),
])
def test_empty_lists_give_three_axes_without_elements(ga, ids, shape):
    for name in ("product_tensor_gp", "product_tensor_ip", "product_tensor_op"):
        o = getattr(ga, name)(*ids)
        assert o.shape == shape and o.size == 0
        assert o.dtype == (np.int64 if ga is ostrel else np.float64)


@pytest.mark.parametrize("kwargs,message", [
    ({"left_inv": "reverse", "_product": "xx"}, "Unknown involution: reverse"),
    ({"left_inv": "REV"}, "Unknown involution: REV"),
    ({"left_inv": "", "right_inv": "bad"}, "Unknown involution: "),
    ({"right_inv": "bad", "c_inv": "worse"}, "Unknown involution: bad"),
    ({"c_inv": "Conj", "_product": "GP"}, "Unknown involution: Conj"),
    ({"c_inv": "id ", "_product": "GP"}, "Unknown involution: id "),
    ({"_product": "GP"}, "Unknown product: GP"),
    ({"_product": ""}, "Unknown product: "),
    ({"_product": "gpx"}, "Unknown product: gpx"),
])
def test_selector_failures_in_check_order(ga, kwargs, message):
    with pytest.raises(RuntimeError) as err:
        ga.product_tensor_op([1], [2], [3], **kwargs)
    assert str(err.value) == message


@pytest.mark.parametrize("tensor", ["product_tensor_gp", "product_tensor_ip", "product_tensor_op"])
@pytest.mark.parametrize("keyword,prefix", [
    ("left_inv", "Unknown involution: "),
    ("right_inv", "Unknown involution: "),
    ("c_inv", "Unknown involution: "),
    ("_product", "Unknown product: "),
])
@pytest.mark.parametrize("selector,shown", [
    (b"\xff", "\\xff"),                 # not UTF-8: shown as a backslash escape
    (bytearray(b"rev\xc3"), "rev\\xc3"),  # a cut-off UTF-8 sequence
    ("rev\0x", "rev\0x"),                # the NUL and what follows it stay
    (b"\0", "\0"),
    ("r\u00e9v", "r\u00e9v"),            # valid UTF-8 is shown as it is
])
def test_rejected_selector_is_shown_whole(ga, tensor, keyword, prefix, selector, shown):
    with pytest.raises(RuntimeError) as err:
        getattr(ga, tensor)([1], [2], [3], **{keyword: selector})
    assert str(err.value) == prefix + shown


def test_blade_ids_are_checked_before_selectors(ga):
    bad = ga.ALGEBRA_DIM
    for ids in (([bad], [1], [1]), ([1], [bad], [1]), ([1], [1], [bad])):
        with pytest.raises(ValueError):
            ga.product_tensor_ip(*ids, left_inv="nope", _product="nope")


def test_docstrings_and_keywords():
    expected = {
        "product_tensor_gp": "Build the 3D geometric-product tensor O[k,i,j] from blade masks.",
        "product_tensor_ip": "Build the 3D inner-product tensor O[k,i,j] from blade masks.",
        "product_tensor_op": "Build the 3D outer-product tensor O[k,i,j] from blade masks.",
    }
    assert_docstrings((ostrel, quenby), expected)
    o = quenby.product_tensor_op(a_ids=[1], b_ids=[2], c_ids=[3], left_to_right=False, left_inv="id",
                                 right_inv="rev", c_inv="conj", _product="op")
    assert o.tolist() == [[[1.0]]]
