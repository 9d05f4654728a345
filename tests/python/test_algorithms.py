import random

import pytest

import ostrel
import quenby
from helpers import assert_docstrings, mv, random_mv

BAD_A = ("operator(), line 1002: A_k contains a component whose grade is not in [1, grade(N_l)]\n"
         "Project, line 1012: Error computing blade projection")
NOT_INVERTIBLE = ("InverseBlade, line 70: Blade is not invertible: IP(A, reverse(A)) is zero\n"
                  "InverseBlade, line 79: Error computing blade inverse")
FACTORIZE = "\nFactorizeBlade, line 481: Error factorizing blade"
VERSOR = "\nFactorizeVersor, line 806: Error factorizing versor"


def d(m):
    return m.to_dict()


def failure(fn, *args):
    with pytest.raises(RuntimeError) as info:
        fn(*args)
    return str(info.value)


# (function, operands, expected) in both builds; results are pruned.
SINGLE = [
    ("rev", [{0: 1, 1: 2, 3: 3, 7: 4, 5: 0}], {0: 1, 1: 2, 3: -3, 7: -4}),
    ("conj", [{0: 1, 1: 2, 3: 3, 7: 4, 5: 0}], {0: 1, 1: 2, 3: -3, 7: -4}),
    ("dual", [{}], {}),
    ("ldual", [{}], {}),
    ("vp", [{1: 1}, {2: 1}], {2: -1}),
    ("vp", [{0: 2}, {1: 1}], {1: 4}),
    ("vp", [{1: 1, 2: 1}, {1: 1}], {2: 2}),  # the cancelled e1 is pruned
    ("vp", [{0: 1, 3: 1}, {1: 1}], {2: -2}),  # a rotor: (1 + e12) e1 (1 - e12)
    ("blade_inverse", [{3: 1}], {3: -1}),
    ("blade_pseudo_inverse", [{3: 1}], {3: -1}),
    ("blade_project", [{1: 1, 2: 1, 4: 1}, {3: 1}], {1: 1, 2: 1}),
    ("blade_reject", [{1: 1, 2: 1, 4: 1}, {3: 1}], {4: 1}),
    ("blade_reject", [{1: 1}, {1: 1}], {}),
    ("blade_project", [{0: 5}, {}], {}),
    ("join", [{1: 1}, {2: 1}], {3: 1}),
    ("join", [{1: 1}, {1: 1}], {1: 1}),
    ("join", [{0: 2}, {4: 1}], {4: 1}),
    ("meet", [{3: 1}, {3: 1}], {3: -1}),
]


@pytest.mark.parametrize("name,operands,expected", SINGLE)
def test_single_results(ga, name, operands, expected):
    assert d(getattr(ga, name)(*(mv(ga, o) for o in operands))) == expected


# Build-specific values: dual and left dual in ostrel, the integer truncation
# of blade inverse, projection and join, and the real values they stand for.
BUILD_SPECIFIC = [
    (ostrel, "dual", [{0: 1}], {1023: -1}),
    (ostrel, "dual", [{1: 1}], {1022: -1}),
    (ostrel, "ldual", [{1: 1}], {1022: -1}),
    (ostrel, "ldual", [{2: 1}], {1021: 1}),
    (quenby, "dual", [{3: 1}], {4: 1}),
    (quenby, "ldual", [{3: 1}], {4: -1}),
    (quenby, "dual", [{1: 1}], {6: -1}),
    (quenby, "ldual", [{1: 1}], {6: 1}),
    (ostrel, "blade_inverse", [{1: 2}], {}),
    (quenby, "blade_inverse", [{1: 2}], {1: 0.5}),
    (ostrel, "blade_project", [{1: 5, 2: 7}, {1: 2}], {}),
    (ostrel, "join", [{1: 1}, {1: 3, 2: 4}], {1: 1}),
    (quenby, "join", [{1: 1}, {1: 3, 2: 4}], {3: 1}),
    (quenby, "meet", [{3: 1}, {6: 1}], {2: 1}),
]


@pytest.mark.parametrize("module,name,operands,expected", BUILD_SPECIFIC)
def test_build_specific_results(module, name, operands, expected):
    assert d(getattr(module, name)(*(mv(module, o) for o in operands))) == expected


def test_grade_projection(ga):
    a = mv(ga, {0: 5, 1: 0, 2: 3, 3: 1})
    assert d(ga.grade_proj(a, 1)) == {2: 3}
    assert d(ga.grade_proj(a, grade=0)) == {0: 5}
    assert d(ga.grade_proj(a, ga.VECTOR_SPACE_DIM + 1)) == {}
    assert d(ga.grade_proj(a, 2**32 - 1)) == {}
    for bad in (-1, 2**32, 1.0):
        with pytest.raises(TypeError):
            ga.grade_proj(a, bad)


def test_dual_of_wedge_is_cross_product():
    rng = random.Random(3)
    for _ in range(10):
        a = [rng.randint(-9, 9) for _ in range(3)]
        b = [rng.randint(-9, 9) for _ in range(3)]
        cross = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
        wedge = quenby.op(mv(quenby, {1: a[0], 2: a[1], 4: a[2]}), mv(quenby, {1: b[0], 2: b[1], 4: b[2]}))
        expected = {1 << k: float(c) for k, c in enumerate(cross) if c}
        assert d(quenby.dual(wedge)) == expected
        assert d(quenby.ldual(wedge)) == {k: -v for k, v in expected.items()}


def test_list_forms_are_not_pruned(ga):
    e1 = mv(ga, {1: 1})
    assert ga.blade_project_vec([], e1) == []
    assert ga.blade_reject_vec(vec_a=[], n=e1) == []
    [rejected] = ga.blade_reject_vec([e1], e1)
    assert d(rejected) == {1: 0} and rejected.blade_count() == 1
    vec = [mv(ga, {1: 3, 2: 1}), mv(ga, {2: 4}), mv(ga, {1: -2})]
    assert [d(p) for p in ga.blade_project_vec(vec, e1)] == [{1: 3}, {}, {1: -2}]
    assert [d(r) for r in ga.blade_reject_vec(vec, e1)] == [{1: 0, 2: 1}, {2: 4}, {1: 0}]


def test_blade_factorize(ga):
    cases = [({3: 1}, [{2: 1}, {1: -1}]),
             ({7: 1}, [{4: -1}, {2: -1}, {1: -1}]),
             ({3: -1}, [{2: -1}, {1: -1}]),
             ({1: 3}, [{1: 1}])]
    for blade, factors in cases:
        assert [d(f) for f in ga.blade_factorize(mv(ga, blade))] == factors
    # not pruned: the integer build divides 3 e1 + 4 e2 by its magnitude 5
    [f] = ga.blade_factorize(mv(ga, {1: 3, 2: 4}))
    assert d(f) == ({1: 0, 2: 0} if ga is ostrel else {1: 0.6, 2: 0.8})


def random_vectors(rng, count, size=1.0):
    return [random_mv(quenby, rng, [1, 2, 4], size, real=True) for _ in range(count)]


def product(fn, items, start):
    result = start
    for item in items:
        result = fn(result, item)
    return result


def assert_close(a, b, tol=1e-9):
    x, y = d(a), d(b)
    for k in set(x) | set(y):
        assert x.get(k, 0.0) == pytest.approx(y.get(k, 0.0), abs=tol), (k, x, y)


@pytest.mark.parametrize("grade,seed", [(1, 1), (2, 2), (2, 3), (3, 4)])
def test_factors_wedge_to_the_normalised_blade(grade, seed):
    rng = random.Random(seed)
    blade = product(quenby.op, random_vectors(rng, grade), mv(quenby, {0: 1}))
    factors = quenby.blade_factorize(blade)
    assert len(factors) == grade
    assert all(quenby.magnitude(f) == pytest.approx(1) for f in factors)
    unit = quenby.scale(blade, 1 / quenby.magnitude(blade))
    assert_close(product(quenby.op, factors, mv(quenby, {0: 1})), unit)


@pytest.mark.parametrize("seed", range(4))
def test_join_and_meet_in_general_position(seed):
    rng = random.Random(seed)
    a, b = random_vectors(rng, 2)
    wedge = quenby.op(a, b)
    unit = quenby.scale(wedge, 1 / quenby.magnitude(wedge))
    assert_close(quenby.join(a, b), unit)
    # Two planes through the origin meet in a unit vector lying in both.
    p, q = quenby.op(*random_vectors(rng, 2)), quenby.op(*random_vectors(rng, 2))
    line = quenby.meet(p, q)
    assert quenby.grades(line) == [1]
    assert quenby.magnitude(line) == pytest.approx(1)
    assert_close(quenby.op(line, p), quenby.DynMV())
    assert_close(quenby.op(line, q), quenby.DynMV())


def test_factorize_versor(ga):
    cases = [({3: 1}, {0: 1}, [{2: 1}, {1: 1}]),
             ({1: 2}, {0: 2}, [{1: 1}]),
             ({}, {0: 1}, []),
             ({0: 5}, {0: 5}, [])]
    for versor, scale, factors in cases:
        result = ga.blade_factorize_versor(mv(ga, versor))
        assert isinstance(result, tuple) and len(result) == 2
        assert isinstance(result[0], ga.DynMV) and isinstance(result[1], list)
        assert d(result[0]) == scale and [d(f) for f in result[1]] == factors


@pytest.mark.parametrize("seed,count,size", [(1, 1, 1.0), (2, 2, 1.0), (3, 3, 1.0), (4, 3, 1e3), (5, 2, 1e5)])
def test_versor_is_its_scale_times_the_reversed_factors(seed, count, size):
    rng = random.Random(seed)
    versor = product(quenby.gp, random_vectors(rng, count, size), mv(quenby, {0: 1}))
    scale, factors = quenby.blade_factorize_versor(versor)
    rebuilt = product(quenby.gp, reversed(factors), scale)
    assert_close(rebuilt, versor, tol=1e-9 * quenby.magnitude(versor))


def test_failures_reach_python_as_chained_texts(ga):
    e1 = mv(ga, {1: 1})
    assert failure(ga.blade_inverse, ga.DynMV()) == NOT_INVERTIBLE
    assert failure(ga.blade_project, mv(ga, {0: 5}), e1) == BAD_A
    assert failure(ga.blade_reject, mv(ga, {3: 1}), e1) == \
        BAD_A + "\nReject, line 1148: Error computing blade rejection"
    assert failure(ga.blade_project, e1, mv(ga, {1: 1, 3: 1})) == \
        "operator(), line 976: N_l must have components of only one grade\n" \
        "Project, line 1012: Error computing blade projection"
    assert failure(ga.blade_project_vec, [e1, mv(ga, {0: 1})], e1) == \
        BAD_A + "\nProject, line 1046: Error computing blade projection"
    assert failure(ga.blade_factorize, mv(ga, {0: 1, 3: 1})) == \
        "operator(), line 200: All non-zero components of the blade must be of the same grade" + FACTORIZE
    assert failure(ga.blade_factorize, mv(ga, {0: 2})) == "FactorizeBlade, line 208: Blade must have grade >= 1" + \
        FACTORIZE
    assert failure(ga.join, ga.DynMV(), ga.DynMV()) == \
        "Join, line 554: Join result has zero magnitude\nJoin, line 624: Error computing blade join"


def test_non_versor_fails_instead_of_looping(ga):
    assert failure(ga.blade_factorize_versor, mv(ga, {0: 1, 2: -1})) == \
        "FactorizeVersor, line 781: Multivector is not a versor: factorization does not end" + VERSOR


def test_integer_zero_magnitudes_fail_cleanly():
    assert failure(ostrel.blade_factorize_versor, mv(ostrel, {1: 3, 2: 4})) == \
        "FactorizeVersor, line 790: Versor factor has zero magnitude" + VERSOR
    assert failure(ostrel.meet, mv(ostrel, {1: 3, 2: 4}), mv(ostrel, {1023: 1})) == \
        "Meet, line 675: Meet result has zero magnitude\nMeet, line 682: Error computing blade meet"


def test_operands_unchanged(ga):
    a, n = mv(ga, {1: 3, 2: 0}), mv(ga, {1: 1})
    ga.rev(a), ga.blade_reject(a, n), ga.blade_factorize_versor(a), ga.vp(n, a)
    assert d(a) == {1: 3, 2: 0} and d(n) == {1: 1}


DOCSTRINGS = {
    "rev": "Reverse of a: reverses the order of basis vectors in each blade (negates grades 2, 3 mod 4).",
    "vp": "Versor product: versor * b * reverse(versor).",
    "conj": "Clifford conjugate: rev(a) * (-1)^r, where r is the number of negative-metric basis vectors in "
            "each blade.",
    "grade_proj": "Extract grade-k part <A>_k.",
    "dual": "Compute the signed dual *A = A . I^{-1}. The dual-of-dual may introduce a sign depending on "
            "dimension and signature.  In G(3,0): *(a^b) = a x b (cross product).",
    "ldual": "Compute the left dual I . A (left multiplication by the pseudoscalar, no inverse needed).  "
             "In G(3,0): I.(a^b) = -(a x b).",
    "blade_inverse": "Compute the inverse of a blade: A^{-1} = reverse(A) / IP(A, reverse(A)).",
    "blade_pseudo_inverse": "Compute the pseudo-inverse of a blade: A^{-1} = conjugate(A) / IP(A, conjugate(A)).",
    "blade_factorize": "Factorize a blade into k normalized grade-1 vectors. Returns a list of DynMV.",
    "join": "Compute the join of two blades: the smallest-grade blade that contains both A and B.",
    "meet": "Compute the meet of two blades: the largest-grade blade contained in both A and B.",
    "blade_factorize_versor": "Factorize a versor into (scale, [factor_vectors]).",
    "blade_project": "Project a multivector onto a blade N_l: proj_N(A) = (A . N) N^-1, where N^-1 = "
                     "conj(N) / IP(N, conj(N)).",
    "blade_project_vec": "Project each multivector in vec_a onto blade n.",
    "blade_reject": "Compute the rejection from a blade N_l: rej_N(A) = A - proj_N(A).",
    "blade_reject_vec": "Compute the rejection of each multivector in vec_a from blade n.",
}
SIGNATURES = {"rev": "a", "vp": "versor, b", "conj": "a", "grade_proj": "a, grade", "dual": "a", "ldual": "a",
              "blade_inverse": "a", "blade_pseudo_inverse": "a", "blade_factorize": "a", "join": "a, b",
              "meet": "a, b", "blade_factorize_versor": "a", "blade_project": "a, n",
              "blade_project_vec": "vec_a, n", "blade_reject": "a, n", "blade_reject_vec": "vec_a, n"}


@pytest.mark.parametrize("name", DOCSTRINGS)
def test_docstrings_and_argument_names(ga, name):
    assert_docstrings([ga], {name: DOCSTRINGS[name]}, {name: SIGNATURES[name]})
