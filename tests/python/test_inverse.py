import math
import random

import pytest

import ostrel
import quenby
from helpers import assert_docstrings, mv, random_mv

NOT_INVERTIBLE = "Multivector is not invertible"
NO_UNIQUE = "solve_mod: system has no unique solution"
BACK_SUB = "solve_mod: back-substitution failed"
TO_MULTIVECTOR = ("ToMultivector, line 199: Incompatible blade mask\n"
                  "ToMultivector, line 216: Error converting multivector to matrix")
ROWS = "GaussElimination, line 93: Row dimensions of the two matrices given differ."
COLUMNS = "TriangularBackSub, line 258: Column dimension higher than row dimension."


@pytest.mark.parametrize("a, mod, expected", [
    ({0: 3}, 7, {0: -2}),
    ({1: 1}, 5, {1: 1}),
    ({0: 8, 1: 3}, 7, {0: -1, 1: 3}),
    ({0: 1, 1: 3}, 7, {0: -1, 1: 3}),
    ({0: 1, 3: 1}, 4294967295, None),  # checked by the product below
])
def test_inv_mod(a, mod, expected):
    x = ostrel.inv(mv(ostrel, a), mod)
    if expected is not None:
        assert x.to_dict() == expected
    assert ostrel.gp_mod(mv(ostrel, a), x, mod).to_dict() == {0: 1}


@pytest.mark.parametrize("a, mod", [
    ({0: 2}, 4),            # the pivot has no inverse
    ({}, 7),
    ({0: 0, 3: 0}, 7),
    ({0: 1, 1: 1}, 7),      # a zero divisor
    ({0: 14, 5: -7}, 7),    # every coefficient a multiple of mod
    ({0: 5, 2: 3}, 1),
])
def test_inv_mod_not_invertible(a, mod):
    with pytest.raises(RuntimeError, match=f"^{NOT_INVERTIBLE} modulo {mod}$"):
        ostrel.inv(mv(ostrel, a), mod)


@pytest.mark.parametrize("mod", [2147483629, 65521, 13])
@pytest.mark.parametrize("n_blades", [1, 3, 6])
def test_inv_mod_is_a_right_inverse(mod, n_blades):
    rng = random.Random(mod * 100 + n_blades)
    inverted = 0
    for _ in range(6):
        a = random_mv(ostrel, rng, n_blades, size=1000)
        try:
            x = ostrel.inv(a, mod)
        except RuntimeError:
            continue
        inverted += 1
        assert ostrel.gp_mod(a, x, mod).to_dict() == {0: 1}
        assert all(-mod / 2 < v <= mod / 2 for v in x.to_dict().values())
    assert inverted > 0


def test_inv_mod_of_dense_multivector():
    rng = random.Random(2)
    a = random_mv(ostrel, rng, range(1024), size=1000)
    x = ostrel.inv(a, 2147483629)
    assert ostrel.gp_mod(a, x, 2147483629).to_dict() == {0: 1}


@pytest.mark.parametrize("wA, wY, col_ids, row_ids, mod, expected", [
    ({0: 3}, {0: 1}, [0], [0], 7, {0: -2}),
    ({1: 1}, {0: 1}, [1], [0], 5, {1: 1}),
    ({1: 2, 2: 3}, {0: 1}, [1, 0, 2, 1, 3], [0, 1, 2, 3], 11, {1: 1, 2: -4}),
    ({0: 1}, {0: 1}, [], [], 7, {}),
    ({0: 9, 1: 1}, {0: 1, 1: 1, 5: 3}, [0, 1], [0, 1], 7, {0: -2, 1: -2}),  # wY outside row_ids ignored
])
def test_solve_mod(wA, wY, col_ids, row_ids, mod, expected):
    x = ostrel.solve_mod(mv(ostrel, wA), mv(ostrel, wY), col_ids, row_ids, mod)
    assert x.to_dict() == expected


@pytest.mark.parametrize("wA, wY, col_ids, row_ids, mod, message", [
    ({0: 2}, {0: 1}, [0], [0], 4, BACK_SUB),
    ({0: 7, 1: 1}, {0: 1}, [0, 1], [0, 1], 7, NO_UNIQUE),  # the stored 7 is chosen as pivot
    ({0: 1, 1: 1}, {0: 1}, [0, 1], [0, 1], 7, NO_UNIQUE),  # no pivot in the second column
    ({0: 1}, {0: 1}, [0], [0, 1], 7, TO_MULTIVECTOR),       # consistent surplus row
    ({0: 1}, {0: 1, 1: 1}, [0], [0, 1], 7, NO_UNIQUE),      # inconsistent surplus row
    ({0: 1}, {0: 1}, [0, 1], [0], 7, COLUMNS),
    ({0: 1}, {0: 1}, [], [0], 7, ROWS),
    ({0: 1}, {0: 1}, [0], [], 7, TO_MULTIVECTOR),
])
def test_solve_mod_failures(wA, wY, col_ids, row_ids, mod, message):
    with pytest.raises(RuntimeError) as info:
        ostrel.solve_mod(mv(ostrel, wA), mv(ostrel, wY), col_ids, row_ids, mod)
    assert str(info.value) == message


def test_solve_mod_agrees_with_inv():
    rng = random.Random(4)
    mod = 2147483629
    a = random_mv(ostrel, rng, [0, 1, 2, 4, 8], size=1000)
    span = list(range(16))
    one = mv(ostrel, {0: 1})
    assert ostrel.solve_mod(a, one, span, span, mod).to_dict() == ostrel.inv(a, mod).to_dict()


def test_modulus_and_id_checks():
    a, y = mv(ostrel, {0: 1}), mv(ostrel, {0: 1})
    with pytest.raises(ValueError):
        ostrel.inv(a, 0)
    with pytest.raises(ValueError):
        ostrel.solve_mod(a, y, [0], [0], 0)
    with pytest.raises(ValueError):
        ostrel.solve_mod(a, y, [1024], [0], 7)
    with pytest.raises(ValueError):
        ostrel.solve_mod(a, y, [0], [0, 2**31], 7)
    for bad in (-1, 2**32):
        with pytest.raises(TypeError):
            ostrel.inv(a, bad)
        with pytest.raises(TypeError):
            ostrel.solve_mod(a, y, [0], [0], bad)


@pytest.mark.parametrize("a, expected", [
    ({0: 2.0}, {0: 0.5}),
    ({0: 3.0}, {0: 0.3333333333333333}),
    ({0: 4.0, 3: 2.0}, {0: 0.2, 3: -0.1}),
    ({1: 1.0}, {1: 1.0}),
    ({0: 1e-11}, {0: 100000000000.0}),
])
def test_inv_real(a, expected):
    assert quenby.inv(mv(quenby, a)).to_dict() == expected


@pytest.mark.parametrize("a", [{0: 1.0, 1: 1.0}, {}, {0: 1e-13}, {0: math.nan}])
def test_inv_real_not_invertible(a):
    with pytest.raises(RuntimeError, match=f"^{NOT_INVERTIBLE}$"):
        quenby.inv(mv(quenby, a))


def test_inv_real_is_an_inverse_within_rounding():
    rng = random.Random(9)
    for n_blades in (1, 2, 4, 8):
        for _ in range(10):
            a = random_mv(quenby, rng, n_blades, size=1, real=True)
            try:
                x = quenby.inv(a)
            except RuntimeError:
                continue
            product = quenby.gp(a, x).to_dict()
            assert product.pop(0) == pytest.approx(1.0, abs=1e-9)
            assert all(abs(v) < 1e-9 for v in product.values())


def test_builds_offer_their_own_inv():
    with pytest.raises(TypeError):
        quenby.inv(mv(quenby, {0: 2.0}), 7)
    with pytest.raises(TypeError):
        ostrel.inv(mv(ostrel, {0: 2}))
    assert not hasattr(quenby, "solve_mod")
    assert_docstrings([ostrel], {"inv": "Multiplicative inverse modulo mod",
                                 "solve_mod": "Solve A*X = Y modulo modulus using Gaussian elimination."})
    assert_docstrings([quenby], {"inv": "Multiplicative inverse"})
