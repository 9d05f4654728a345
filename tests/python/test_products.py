import random

import pytest

import ostrel
import quenby
from helpers import assert_docstrings, docstring, mv, random_mv

PLAIN = [("gp", {1: 1, 2: 1}, {1: 1, 2: -1}, {3: -2}),
         ("ip", {0: 3}, {1: 1, 3: 2}, {}),
         ("ip", {1: 1}, {3: 1}, {2: 1}),
         ("ip", {3: 1}, {1: 1}, {2: -1}),
         ("op", {1: 1}, {1: 1}, {}),
         ("op", {2: 1}, {1: 1}, {3: -1}),
         ("gp_rev", ({1: 1}, True), ({2: 1}, True), {3: 1}),
         ("gp_rev", ({3: 1}, True), ({1: 1}, False), {2: 1})]


@pytest.mark.parametrize("name,a,b,expected", PLAIN)
def test_products(ga, name, a, b, expected):
    fn = getattr(ga, name)
    if isinstance(a, tuple):
        result = fn(mv(ga, a[0]), a[1], mv(ga, b[0]), b[1])
    else:
        result = fn(mv(ga, a), mv(ga, b))
    assert result.to_dict() == expected


@pytest.mark.parametrize("product", ["gp", "ip", "op"])
def test_involution_forms(ga, product):
    rng = random.Random(7)
    plain, rev, conj = (getattr(ga, product + s) for s in ("", "_rev", "_conj"))
    for _ in range(20):
        a, b = random_mv(ga, rng, 5), random_mv(ga, rng, 5)
        for fa in (False, True):
            for fb in (False, True):
                expected = plain(ga.rev(a) if fa else a, ga.rev(b) if fb else b).to_dict()
                assert rev(a, fa, b, fb).to_dict() == conj(a, fa, b, fb).to_dict() == expected
        assert rev(a, False, b, False).to_dict() == plain(a, b).to_dict()


def test_keywords_and_operands_unchanged():
    x, y = mv(ostrel, {1: 2, 2: 3}), mv(ostrel, {1: 1, 4: 5})
    assert ostrel.gp(b=y, a=x).to_dict() == ostrel.gp(x, y).to_dict()
    assert ostrel.gp(x, x).to_dict() == {0: 13}
    assert x.to_dict() == {1: 2, 2: 3} and y.to_dict() == {1: 1, 4: 5}


def test_refused_arguments(ga):
    x = ga.DynMV()
    with pytest.raises(TypeError):
        ga.gp(x)
    with pytest.raises(TypeError):
        ga.gp(None, x)  # pybind11 3 refuses None for a DynMV reference
    with pytest.raises(TypeError):
        ga.gp_rev(x, "yes", x, False)
    assert ga.gp_rev(x, None, x, 0).to_dict() == {}


def half_space(entries, m):
    """Each coefficient reduced into -m/2 < r <= m/2, zeros dropped."""
    return {k: r for k, v in entries.items() if (r := v % m - m * (v % m > m // 2))}


def test_gp_mod():
    cases = [({2: 3}, {2: 4}, 5, {0: 2}),
             ({0: 1, 1: 1}, {0: 1, 1: 4}, 5, {}),
             ({0: 7}, {0: 3}, 10, {0: 1}),
             ({0: 7, 3: 9}, {0: 3, 5: 2}, 1, {})]
    for a, b, m, expected in cases:
        assert ostrel.gp_mod(mv(ostrel, a), mv(ostrel, b), m).to_dict() == expected
    rng = random.Random(3)
    a, b = random_mv(ostrel, rng, 30), random_mv(ostrel, rng, 30)
    big = mv(ostrel, {0: 2**31, 3: -(2**31) + 5})
    for x, y, m in ((a, b, 8), (a, b, 7), (big, big, 4294967291)):
        assert ostrel.gp_mod(x, y, m).to_dict() == half_space(ostrel.gp(x, y).to_dict(), m)
    assert all(-3 <= v <= 4 for v in ostrel.gp_mod(a, b, 8).to_dict().values())
    # Coefficients of 2^32 and more: only the reduction of each left
    # coefficient before the multiplication keeps the products in 64 bits.
    # The scalar and e1 square to +1, so the exact product is plain arithmetic.
    a0, a1, b0, b1, m = 2**62 + 7, -(2**45) - 1, 2**32, -(2**32) + 3, 4294967291
    exact = {0: a0 * b0 + a1 * b1, 1: a0 * b1 + a1 * b0}
    assert ostrel.gp_mod(mv(ostrel, {0: a0, 1: a1}), mv(ostrel, {0: b0, 1: b1}), m).to_dict() == half_space(exact, m)
    with pytest.raises(ValueError):
        ostrel.gp_mod(a, b, 0)
    for bad in (-1, 2**32, 5.0):
        with pytest.raises(TypeError):
            ostrel.gp_mod(a, b, bad)


def test_op_mod_and_ip_mod_ignore_the_modulus():
    a, b = mv(ostrel, {1: 3, 2: 5, 3: 7}), mv(ostrel, {1: 11, 6: 13})
    for m in (0, 1, 7, 2**32 - 1):
        assert ostrel.op_mod(a, b, m).to_dict() == ostrel.op(a, b).to_dict()
        assert ostrel.ip_mod(a, b, m).to_dict() == ostrel.ip(a, b).to_dict()
    with pytest.raises(TypeError):
        ostrel.op_mod(a, b, -1)


def test_quenby_term_threshold_and_no_modular_forms():
    assert quenby.gp(mv(quenby, {0: 1e-6}), mv(quenby, {0: 1e-6})).to_dict() == {}
    assert quenby.gp(mv(quenby, {0: 2e-6}), mv(quenby, {0: 1e-6})).to_dict() == {0: 2e-12}
    assert not any(hasattr(quenby, n) for n in ("gp_mod", "op_mod", "ip_mod"))


DOCS = {
    "gp_mod": "Geometric product modulo mod",
    "op_mod": "Outer product (mod applied post-hoc via Python)",
    "ip_mod": "Inner product (mod applied post-hoc via Python)",
    "gp_rev": "Geometric product with optional reverse on operands.",
    "gp_conj": "Geometric product with optional conjugate on operands.",
    "ip_rev": "Inner product with optional reverse on operands.",
    "ip_conj": "Inner product with optional conjugate on operands.",
    "op_rev": "Outer product with optional reverse on operands.",
    "op_conj": "Outer product with optional conjugate on operands.",
}
BUILD_DOCS = {"gp": "Geometric product: a * b", "op": "Outer (wedge) product: a ^ b", "ip": "Inner product: a | b"}


def test_docstrings(ga):
    note = " (integer arithmetic)" if ga is ostrel else ""
    assert_docstrings([ga], {name: text for name, text in DOCS.items() if ga is ostrel or not name.endswith("_mod")})
    assert_docstrings([ga], {name: text + note for name, text in BUILD_DOCS.items()})
    assert docstring(ga.gp_rev)[0].startswith("gp_rev(a: %s.DynMV, rev_a: bool, b: %s.DynMV, rev_b: bool)"
                                              % (ga.__name__, ga.__name__))
