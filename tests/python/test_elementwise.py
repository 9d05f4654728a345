"""Element-wise functions: sums, scaling, complement, magnitudes, tests,
scalar product, restriction, reduction and blade listings."""

import math

import pytest

import ostrel
import quenby
from helpers import assert_docstrings, mv

INT64_MIN = -(2**63)
INT64_MAX = 2**63 - 1

DOCSTRINGS = {
    "add": "Component-wise addition: a + b.",
    "sub": "Component-wise subtraction: a - b.",
    "neg": "Unary negation: -a.",
    "scale": "Scalar scaling: s * a.",
    "scalar": "Return the scalar coefficient of a.",
    "complement": "Compute the unsigned complement: blade mask is bitwise XOR with pseudoscalar; "
    "complement(complement(A))=A for all dimensions and signatures.  This is a purely "
    "combinatorial operation, NOT the Clifford dual.  Use dual() for the geometrically correct dual.",
    "magnitude_sq": "Return sum of squared coefficients.",
    "magnitude": "Return sqrt(sum of squared coefficients).",
    "is_zero": "Return True if all blades are zero.",
    "is_scalar": "Return True if only the scalar blade is non-zero.",
    "grades": "Return the list of grades present in this multivector (0..dim), sorted ascending.",
    "is_grade": "Return True if all non-zero blades of the multivector are of the given grade.",
    "sp": "Scalar product (scalar part of geometric product).",
    "project_to": "Restrict a to the blade set of b (retain only blades present in b).",
    "reduce": "Apply half-space modular reduction: map all coefficients into [-mod/2, mod/2].",
    "blade_mask": "Return sorted list of blade ids present in a.",
}

def test_docstrings():
    assert_docstrings([ostrel], DOCSTRINGS)
    assert_docstrings([quenby], {name: text for name, text in DOCSTRINGS.items() if name != "reduce"})
    assert not hasattr(quenby, "reduce")


def test_keyword_arguments(ga):
    x, y = mv(ga, {0: 1, 1: 2}), mv(ga, {1: 3})
    assert ga.sub(b=y, a=x).to_dict() == {0: 1, 1: -1}
    assert ga.scale(s=2, a=x).to_dict() == {0: 2, 1: 4}
    assert ga.is_grade(grade=0, a=x) is False
    assert ga.sp(b=y, a=x) == 6
    assert ga.project_to(b=y, a=x).to_dict() == {1: 3}
    if ga is ostrel:
        assert ostrel.reduce(mod=3, a=x).to_dict() == {0: 1, 1: -1}


@pytest.mark.parametrize(
    "a, b, added, subtracted",
    [
        ({1: 2, 2: 3}, {2: 4, 4: 5}, {1: 2, 2: 7, 4: 5}, {1: 2, 2: -1, 4: -5}),
        ({1: 5}, {1: -5}, {}, {1: 10}),
        ({1: 5}, {1: 5}, {1: 10}, {}),
        ({1: 5}, {2: 0}, {1: 5}, {1: 5}),  # b's stored zero never enters
        ({1: 0}, {}, {}, {}),  # a's own zero is pruned too
        ({}, {}, {}, {}),
    ],
)
def test_add_sub(ga, a, b, added, subtracted):
    assert ga.add(mv(ga, a), mv(ga, b)).to_dict() == added
    assert ga.sub(mv(ga, a), mv(ga, b)).to_dict() == subtracted


def test_add_sub_use_a_precision_in_quenby():
    assert quenby.add(mv(quenby, {1: 1}), mv(quenby, {2: 1e-13})).to_dict() == {1: 1}
    assert quenby.sub(mv(quenby, {1: 1}), mv(quenby, {2: -1e-13})).to_dict() == {1: 1}
    # a negligible coefficient of b leaves a's entry exactly as it is
    assert quenby.add(mv(quenby, {1: 1.0}), mv(quenby, {1: 1e-13})).to_dict() == {1: 1.0}
    assert quenby.sub(mv(quenby, {1: 1.0}), mv(quenby, {1: -1e-12})).to_dict() == {1: 1.0}
    assert quenby.add(mv(quenby, {1: 5e-13}), mv(quenby, {2: 3})).to_dict() == {2: 3}
    # sums that land within the precision are pruned
    assert quenby.add(mv(quenby, {1: 1}), mv(quenby, {1: -1 + 1e-13})).to_dict() == {}


def test_add_sub_wrap_in_ostrel():
    assert ostrel.add(mv(ostrel, {1: INT64_MAX}), mv(ostrel, {1: 1})).to_dict() == {1: INT64_MIN}
    assert ostrel.sub(mv(ostrel, {1: INT64_MIN}), mv(ostrel, {1: 1})).to_dict() == {1: INT64_MAX}
    # a blade only b holds: its negation wraps
    assert ostrel.sub(mv(ostrel, {}), mv(ostrel, {3: INT64_MIN})).to_dict() == {3: INT64_MIN}


def test_neg_keeps_stored_zeros(ga):
    a = mv(ga, {0: 0, 1: 2, 6: -3})
    r = ga.neg(a)
    assert r.to_dict() == {0: 0, 1: -2, 6: 3}
    assert r.blade_count() == 3
    assert a.to_dict() == {0: 0, 1: 2, 6: -3}


def test_neg_in_quenby_flips_the_sign_bit():
    r = quenby.neg(mv(quenby, {0: 0.0, 1: float("nan")}))
    assert math.copysign(1.0, quenby.scalar(r)) == -1.0
    assert math.isnan(r.get(1)) and math.copysign(1.0, r.get(1)) == -1.0


def test_neg_wraps_in_ostrel():
    assert ostrel.neg(mv(ostrel, {2: INT64_MIN})).to_dict() == {2: INT64_MIN}


@pytest.mark.parametrize(
    "a, s, expected",
    [
        ({1: 2, 2: -3}, 4, {1: 8, 2: -12}),
        ({0: 1, 5: 7}, 0, {}),
        ({1: 0, 2: 1}, 1, {2: 1}),  # pruned
        ({}, 3, {}),
    ],
)
def test_scale(ga, a, s, expected):
    assert ga.scale(mv(ga, a), s).to_dict() == expected


def test_scale_in_quenby():
    assert quenby.scale(mv(quenby, {1: 1, 2: 1}), 1e-13).to_dict() == {}
    assert quenby.scale(mv(quenby, {1: 3}), 0.5).to_dict() == {1: 1.5}
    assert math.isnan(quenby.scale(mv(quenby, {1: float("inf")}), 0).get(1))


def test_scale_in_ostrel():
    assert ostrel.scale(mv(ostrel, {1: 2**62, 2: 3}), 2).to_dict() == {1: INT64_MIN, 2: 6}
    assert ostrel.scale(mv(ostrel, {1: 2**32}), 2**32).to_dict() == {}  # 2^64 wraps to 0
    with pytest.raises(TypeError):
        ostrel.scale(mv(ostrel, {1: 1}), 1.5)


def test_scalar(ga):
    assert ga.scalar(mv(ga, {0: 7, 1: 2})) == 7
    assert ga.scalar(mv(ga, {1: 2})) == 0
    assert ga.scalar(mv(ga, {0: 0, 1: 2})) == 0
    kind = int if ga is ostrel else float
    assert all(type(ga.scalar(mv(ga, e))) is kind for e in ({0: 3}, {}))


def test_complement(ga):
    ps = ga.PSEUDOSCALAR_ID
    a = mv(ga, {0: 5, 1: -2, 3: 0, 6: 4})
    r = ga.complement(a)
    assert r.to_dict() == {ps: 5, ps ^ 1: -2, ps ^ 6: 4}
    assert ga.complement(r).to_dict() == {0: 5, 1: -2, 6: 4}
    assert ga.complement(mv(ga, {})).to_dict() == {}


def test_complement_of_e1():
    assert ostrel.complement(mv(ostrel, {1: 3})).to_dict() == {1022: 3}
    assert quenby.complement(mv(quenby, {1: 3})).to_dict() == {6: 3}
    assert quenby.complement(mv(quenby, {1: 1e-13, 2: 1})).to_dict() == {5: 1}


@pytest.mark.parametrize(
    "a, squared, root_ostrel, root_quenby",
    [
        ({}, 0, 0.0, 0.0),
        ({1: 3, 2: 4}, 25, 5.0, 5.0),
        ({1: 1, 2: 1}, 2, 1.0, math.sqrt(2)),  # ostrel truncates the root
        ({0: 0, 5: 0}, 0, 0.0, 0.0),
        ({0: -2, 3: 1, 7: 2}, 9, 3.0, 3.0),
    ],
)
def test_magnitudes(ga, a, squared, root_ostrel, root_quenby):
    assert ga.magnitude_sq(mv(ga, a)) == squared
    root = ga.magnitude(mv(ga, a))
    assert type(root) is float
    assert root == (root_ostrel if ga is ostrel else root_quenby)


def test_magnitudes_wrap_in_ostrel():
    assert ostrel.magnitude_sq(mv(ostrel, {1: 2**32})) == 0
    assert ostrel.magnitude(mv(ostrel, {1: 2**32})) == 0.0
    # 3037000500^2 passes 2^63 - 1 and wraps negative: no root of that
    big = mv(ostrel, {1: 3037000500})
    assert ostrel.magnitude_sq(big) == 3037000500**2 - 2**64
    with pytest.raises(OverflowError):
        ostrel.magnitude(big)
    assert ostrel.magnitude(mv(ostrel, {1: 3037000499})) == 3037000499.0


@pytest.mark.parametrize(
    "a, zero, scalar, grade_of",
    [
        ({}, True, True, {0: True, 1: True, 11: True}),
        ({0: 0, 3: 0}, True, True, {0: True, 2: True}),
        ({0: 7}, False, True, {0: True, 1: False}),
        ({0: 7, 4: 0}, False, True, {0: True, 1: False}),
        ({0: 7, 4: 1}, False, False, {0: False, 1: False}),
        ({1: 1, 3: 1}, False, False, {1: False, 2: False}),
        ({3: 2, 5: -1}, False, False, {2: True, 1: False, 11: False, 2**32 - 1: False}),
        ({7: 1}, False, False, {3: True, 35: False}),
    ],
)
def test_zero_scalar_grade_tests(ga, a, zero, scalar, grade_of):
    m = mv(ga, a)
    assert ga.is_zero(m) is zero
    assert ga.is_scalar(m) is scalar
    for grade, expected in grade_of.items():
        assert ga.is_grade(m, grade) is expected


def test_tests_use_a_precision_in_quenby():
    small = mv(quenby, {1: 1e-13, 3: -1e-12})
    assert quenby.is_zero(small) and quenby.is_scalar(small) and quenby.is_grade(small, 0)
    nan = mv(quenby, {1: float("nan")})
    assert not quenby.is_zero(nan) and not quenby.is_scalar(nan) and quenby.is_grade(nan, 1)


def test_is_grade_refuses_a_negative_grade(ga):
    with pytest.raises(TypeError):
        ga.is_grade(mv(ga, {}), -1)


@pytest.mark.parametrize(
    "a, b, expected",
    [
        ({3: 1}, {3: 1}, -1),
        ({1: 1}, {1: 1}, 1),
        ({7: 1}, {7: 1}, -1),
        ({1: 2}, {2: 3}, 0),
        ({0: 2, 1: 3, 3: 5, 6: 1}, {0: 4, 1: -1, 3: 2, 5: 9}, 8 - 3 - 10),
        ({}, {0: 1}, 0),
    ],
)
def test_sp(ga, a, b, expected):
    assert ga.sp(mv(ga, a), mv(ga, b)) == expected


def test_sp_is_the_scalar_part_of_gp(ga):
    a = mv(ga, {0: 2, 1: -3, 2: 5, 3: 7, 5: -1, 6: 4, 7: 2})
    b = mv(ga, {0: -1, 1: 4, 3: 2, 4: 6, 5: 3, 7: -5})
    assert ga.sp(a, b) == ga.scalar(ga.gp(a, b))
    assert ga.sp(b, a) == ga.scalar(ga.gp(b, a))


def test_sp_wraps_in_ostrel():
    assert ostrel.sp(mv(ostrel, {0: 2**32}), mv(ostrel, {0: 2**31})) == INT64_MIN
    assert ostrel.sp(mv(ostrel, {3: INT64_MIN}), mv(ostrel, {3: 1})) == INT64_MIN


@pytest.mark.parametrize(
    "a, b, expected",
    [
        ({1: 2, 2: 3}, {2: 5, 4: 7}, {2: 5}),
        ({1: 2}, {1: 0}, {}),
        ({1: 2, 3: 1}, {}, {}),
        ({}, {1: 1}, {}),
    ],
)
def test_project_to(ga, a, b, expected):
    assert ga.project_to(mv(ga, a), mv(ga, b)).to_dict() == expected


def test_project_to_drops_values_within_a_precision():
    assert quenby.project_to(mv(quenby, {1: 1, 2: 1}), mv(quenby, {1: 1e-13, 2: 4})).to_dict() == {2: 4}


@pytest.mark.parametrize(
    "mod, a, expected",
    [
        (8, {0: 5, 1: -5, 2: 4, 3: -4, 4: 12, 5: 7, 6: 16}, {0: -3, 1: 3, 2: 4, 3: 4, 4: 4, 5: -1}),
        (7, {0: 3, 1: 4, 2: -4, 3: -3}, {0: 3, 1: -3, 2: 3, 3: -3}),
        (1, {0: 5, 1: -3}, {}),
        (2, {0: 5, 1: -3, 2: 4, 3: 0}, {0: 1, 1: 1}),
        (2**32 - 1, {0: INT64_MIN, 1: INT64_MAX}, {0: 2**31 - 1, 1: 2**31 - 1}),
    ],
)
def test_reduce(mod, a, expected):
    assert ostrel.reduce(mv(ostrel, a), mod).to_dict() == expected


def test_reduce_refuses_bad_moduli():
    with pytest.raises(ValueError):
        ostrel.reduce(mv(ostrel, {0: 1}), 0)
    with pytest.raises(TypeError):
        ostrel.reduce(mv(ostrel, {0: 1}), -8)
    with pytest.raises(TypeError):
        ostrel.reduce(mv(ostrel, {0: 1}), 2**32)


@pytest.mark.parametrize(
    "a, expected",
    [
        ({}, []),
        ({0: 1, 3: 2, 5: 3}, [0, 2]),
        ({0: 0, 3: 5, 5: 2}, [2]),  # a stored zero has no grade
        ({7: 1, 1: 2, 2: 3, 0: 4}, [0, 1, 3]),
    ],
)
def test_grades(ga, a, expected):
    assert ga.grades(mv(ga, a)) == expected


def test_grades_in_quenby_skips_negligible():
    assert quenby.grades(mv(quenby, {1: 1e-13, 3: float("nan")})) == [2]


@pytest.mark.parametrize(
    "a, nonzero, every",
    [
        ({}, [], []),
        ({0: 1, 2: 0, 4: 5}, [0, 4], [0, 2, 4]),
        ({6: -1, 1: 0, 3: 2, 0: 0}, [3, 6], [0, 1, 3, 6]),
    ],
)
def test_blade_mask(ga, a, nonzero, every):
    m = mv(ga, a)
    assert ga.blade_mask(m) == nonzero
    assert ga.blade_mask(m, True) == nonzero
    assert ga.blade_mask(m, only_nonzero=False) == every


def test_blade_mask_spans_every_id(ga):
    full = mv(ga, {i: 1 for i in range(ga.ALGEBRA_DIM)})
    assert ga.blade_mask(full) == list(range(ga.ALGEBRA_DIM))


def test_blade_mask_in_quenby_skips_negligible():
    m = mv(quenby, {1: 1e-13, 2: float("nan"), 4: 1})
    assert quenby.blade_mask(m) == [2, 4]
    assert quenby.blade_mask(m, False) == [1, 2, 4]
