"""Element-wise functions: sums, scaling, complement, magnitudes, tests,
scalar product, restriction, reduction and blade listings."""

import math

import pytest

import ostrel
import quenby
from helpers import assert_docstrings, mv

INT64_MIN = -(2**63)
INT64_MAX = 2**63 - 1
BOTH = (ostrel, quenby)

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


def by_build(rows):
    """Parameters from table rows whose first column is a module, or BOTH for the row in each build."""
    return [pytest.param(module, *values, id=f"{module.__name__}-{i}")
            for i, (modules, *values) in enumerate(rows)
            for module in (modules if modules is BOTH else (modules,))]


def same(entries, expected):
    """Equal {id: coefficient} dicts, where a float of `expected` also fixes the sign bit
    (of a zero or a NaN) and a NaN there is matched by a NaN."""
    def agree(value, want):
        if not isinstance(want, float):
            return value == want
        return math.copysign(1.0, value) == math.copysign(1.0, want) and (
            value == want or math.isnan(value) and math.isnan(want))
    return entries.keys() == expected.keys() and all(agree(entries[i], want) for i, want in expected.items())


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


ADD_SUB = [
    (BOTH, {1: 2, 2: 3}, {2: 4, 4: 5}, {1: 2, 2: 7, 4: 5}, {1: 2, 2: -1, 4: -5}),
    (BOTH, {1: 5}, {1: -5}, {}, {1: 10}),
    (BOTH, {1: 5}, {1: 5}, {1: 10}, {}),
    (BOTH, {1: 5}, {2: 0}, {1: 5}, {1: 5}),  # b's stored zero never enters
    (BOTH, {1: 0}, {}, {}, {}),  # a's own zero is pruned too
    (BOTH, {}, {}, {}, {}),
    # quenby judges b's coefficients and the sums by a's precision
    (quenby, {1: 1}, {2: 1e-13}, {1: 1}, {1: 1}),
    (quenby, {1: 1}, {2: -1e-13}, {1: 1}, {1: 1}),
    (quenby, {1: 1.0}, {1: 1e-13}, {1: 1.0}, {1: 1.0}),  # a negligible b leaves a's entry exactly as it is
    (quenby, {1: 1.0}, {1: -1e-12}, {1: 1.0}, {1: 1.0}),
    (quenby, {1: 5e-13}, {2: 3}, {2: 3}, {2: -3}),
    (quenby, {1: 1}, {1: -1 + 1e-13}, {}, {1: 1 - (-1 + 1e-13)}),  # a sum within the precision is pruned
    # ostrel wraps
    (ostrel, {1: INT64_MAX}, {1: 1}, {1: INT64_MIN}, {1: INT64_MAX - 1}),
    (ostrel, {1: INT64_MIN}, {1: 1}, {1: INT64_MIN + 1}, {1: INT64_MAX}),
    (ostrel, {}, {3: INT64_MIN}, {3: INT64_MIN}, {3: INT64_MIN}),  # a blade only b holds: its negation wraps
]


@pytest.mark.parametrize("module, a, b, added, subtracted", by_build(ADD_SUB))
def test_add_sub(module, a, b, added, subtracted):
    assert same(module.add(mv(module, a), mv(module, b)).to_dict(), added)
    assert same(module.sub(mv(module, a), mv(module, b)).to_dict(), subtracted)


NEG = [
    (BOTH, {0: 0, 1: 2, 6: -3}, {0: 0, 1: -2, 6: 3}),  # stored zeros stay
    (quenby, {0: 0.0, 1: math.nan}, {0: -0.0, 1: -math.nan}),  # the sign bit flips, of a zero and a NaN too
    (ostrel, {2: INT64_MIN}, {2: INT64_MIN}),  # wraps
]


@pytest.mark.parametrize("module, a, expected", by_build(NEG))
def test_neg(module, a, expected):
    m = mv(module, a)
    r = module.neg(m)
    assert same(r.to_dict(), expected) and r.blade_count() == len(expected)
    # get and scalar read the same values, sign bits included
    assert same({i: r.get(i) for i in expected}, expected)
    assert same({0: module.scalar(r)}, {0: expected.get(0, 0)})
    assert same(m.to_dict(), a)


SCALE = [
    (BOTH, {1: 2, 2: -3}, 4, {1: 8, 2: -12}),
    (BOTH, {0: 1, 5: 7}, 0, {}),
    (BOTH, {1: 0, 2: 1}, 1, {2: 1}),  # pruned
    (BOTH, {}, 3, {}),
    (quenby, {1: 1, 2: 1}, 1e-13, {}),  # products within the precision are pruned
    (quenby, {1: 3}, 0.5, {1: 1.5}),
    (quenby, {1: math.inf}, 0, {1: math.inf * 0}),  # the NaN of this machine's multiplication
    (ostrel, {1: 2**62, 2: 3}, 2, {1: INT64_MIN, 2: 6}),
    (ostrel, {1: 2**32}, 2**32, {}),  # 2^64 wraps to 0
    (ostrel, {1: 1}, 1.5, TypeError),
]


@pytest.mark.parametrize("module, a, s, expected", by_build(SCALE))
def test_scale(module, a, s, expected):
    if expected is TypeError:
        with pytest.raises(TypeError):
            module.scale(mv(module, a), s)
    else:
        assert same(module.scale(mv(module, a), s).to_dict(), expected)


def test_scalar(ga):
    assert ga.scalar(mv(ga, {0: 7, 1: 2})) == 7
    assert ga.scalar(mv(ga, {1: 2})) == 0
    assert ga.scalar(mv(ga, {0: 0, 1: 2})) == 0
    kind = int if ga is ostrel else float
    assert all(type(ga.scalar(mv(ga, e))) is kind for e in ({0: 3}, {}))


COMPLEMENT = [
    (ostrel, {0: 5, 1: -2, 3: 0, 6: 4}, {1023: 5, 1022: -2, 1017: 4}),  # the stored zero is pruned
    (quenby, {0: 5, 1: -2, 3: 0, 6: 4}, {7: 5, 6: -2, 1: 4}),
    (BOTH, {}, {}),
    (ostrel, {1: 3}, {1022: 3}),
    (quenby, {1: 3}, {6: 3}),
    (quenby, {1: 1e-13, 2: 1}, {5: 1}),
]


@pytest.mark.parametrize("module, a, expected", by_build(COMPLEMENT))
def test_complement(module, a, expected):
    r = module.complement(mv(module, a))
    assert r.to_dict() == expected
    ps = module.PSEUDOSCALAR_ID
    assert module.complement(r).to_dict() == {i ^ ps: v for i, v in expected.items()}


MAGNITUDES = [
    (BOTH, {}, 0, 0.0),
    (BOTH, {1: 3, 2: 4}, 25, 5.0),
    (ostrel, {1: 1, 2: 1}, 2, 1.0),  # ostrel truncates the root
    (quenby, {1: 1, 2: 1}, 2, math.sqrt(2)),
    (BOTH, {0: 0, 5: 0}, 0, 0.0),
    (BOTH, {0: -2, 3: 1, 7: 2}, 9, 3.0),
    (ostrel, {1: 2**32}, 0, 0.0),  # the square wraps to 0
    (ostrel, {1: 3037000500}, 3037000500**2 - 2**64, OverflowError),  # passes 2^63 - 1, wraps negative: no root
    (ostrel, {1: 3037000499}, 3037000499**2, 3037000499.0),
]


@pytest.mark.parametrize("module, a, squared, root", by_build(MAGNITUDES))
def test_magnitudes(module, a, squared, root):
    m = mv(module, a)
    assert module.magnitude_sq(m) == squared
    if root is OverflowError:
        with pytest.raises(OverflowError):
            module.magnitude(m)
    else:
        result = module.magnitude(m)
        assert type(result) is float and result == root


TESTS = [
    (BOTH, {}, True, True, {0: True, 1: True, 11: True}),
    (BOTH, {0: 0, 3: 0}, True, True, {0: True, 2: True}),
    (BOTH, {0: 7}, False, True, {0: True, 1: False}),
    (BOTH, {0: 7, 4: 0}, False, True, {0: True, 1: False}),
    (BOTH, {0: 7, 4: 1}, False, False, {0: False, 1: False}),
    (BOTH, {1: 1, 3: 1}, False, False, {1: False, 2: False}),
    (BOTH, {3: 2, 5: -1}, False, False, {2: True, 1: False, 11: False, 2**32 - 1: False}),
    (BOTH, {7: 1}, False, False, {3: True, 35: False}),
    (quenby, {1: 1e-13, 3: -1e-12}, True, True, {0: True}),  # within the precision
    (quenby, {1: math.nan}, False, False, {1: True}),  # NaN is significant
]


@pytest.mark.parametrize("module, a, zero, scalar, grade_of", by_build(TESTS))
def test_zero_scalar_grade_tests(module, a, zero, scalar, grade_of):
    m = mv(module, a)
    assert module.is_zero(m) is zero
    assert module.is_scalar(m) is scalar
    for grade, expected in grade_of.items():
        assert module.is_grade(m, grade) is expected


def test_is_grade_refuses_a_negative_grade(ga):
    with pytest.raises(TypeError):
        ga.is_grade(mv(ga, {}), -1)


SP = [
    (BOTH, {3: 1}, {3: 1}, -1),
    (BOTH, {1: 1}, {1: 1}, 1),
    (BOTH, {7: 1}, {7: 1}, -1),
    (BOTH, {1: 2}, {2: 3}, 0),
    (BOTH, {0: 2, 1: 3, 3: 5, 6: 1}, {0: 4, 1: -1, 3: 2, 5: 9}, 8 - 3 - 10),
    (BOTH, {}, {0: 1}, 0),
    (ostrel, {0: 2**32}, {0: 2**31}, INT64_MIN),  # wraps
    (ostrel, {3: INT64_MIN}, {3: 1}, INT64_MIN),
]


@pytest.mark.parametrize("module, a, b, expected", by_build(SP))
def test_sp(module, a, b, expected):
    assert module.sp(mv(module, a), mv(module, b)) == expected


def test_sp_is_the_scalar_part_of_gp(ga):
    a = mv(ga, {0: 2, 1: -3, 2: 5, 3: 7, 5: -1, 6: 4, 7: 2})
    b = mv(ga, {0: -1, 1: 4, 3: 2, 4: 6, 5: 3, 7: -5})
    assert ga.sp(a, b) == ga.scalar(ga.gp(a, b))
    assert ga.sp(b, a) == ga.scalar(ga.gp(b, a))


PROJECT_TO = [
    (BOTH, {1: 2, 2: 3}, {2: 5, 4: 7}, {2: 5}),
    (BOTH, {1: 2}, {1: 0}, {}),
    (BOTH, {1: 2, 3: 1}, {}, {}),
    (BOTH, {}, {1: 1}, {}),
    (quenby, {1: 1, 2: 1}, {1: 1e-13, 2: 4}, {2: 4}),  # drops values within the precision
]


@pytest.mark.parametrize("module, a, b, expected", by_build(PROJECT_TO))
def test_project_to(module, a, b, expected):
    assert module.project_to(mv(module, a), mv(module, b)).to_dict() == expected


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


GRADES = [
    (BOTH, {}, []),
    (BOTH, {0: 1, 3: 2, 5: 3}, [0, 2]),
    (BOTH, {0: 0, 3: 5, 5: 2}, [2]),  # a stored zero has no grade
    (BOTH, {7: 1, 1: 2, 2: 3, 0: 4}, [0, 1, 3]),
    (quenby, {1: 1e-13, 3: math.nan}, [2]),  # a negligible value has no grade either
]


@pytest.mark.parametrize("module, a, expected", by_build(GRADES))
def test_grades(module, a, expected):
    assert module.grades(mv(module, a)) == expected


BLADE_MASK = [
    (BOTH, {}, [], []),
    (BOTH, {0: 1, 2: 0, 4: 5}, [0, 4], [0, 2, 4]),
    (BOTH, {6: -1, 1: 0, 3: 2, 0: 0}, [3, 6], [0, 1, 3, 6]),
    (quenby, {1: 1e-13, 2: math.nan, 4: 1}, [2, 4], [1, 2, 4]),  # negligible counts as zero
]


@pytest.mark.parametrize("module, a, nonzero, every", by_build(BLADE_MASK))
def test_blade_mask(module, a, nonzero, every):
    m = mv(module, a)
    assert module.blade_mask(m) == nonzero
    assert module.blade_mask(m, True) == nonzero
    assert module.blade_mask(m, False) == module.blade_mask(m, only_nonzero=False) == every


def test_blade_mask_spans_every_id(ga):
    full = mv(ga, {i: 1 for i in range(ga.ALGEBRA_DIM)})
    assert ga.blade_mask(full) == list(range(ga.ALGEBRA_DIM))
