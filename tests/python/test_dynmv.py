import collections.abc
import importlib
import shutil
import subprocess
import sys

import pytest

import ostrel
import quenby
from helpers import mv

ATTRIBUTES = {
    ostrel: dict(VECTOR_SPACE_DIM=10, ALGEBRA_DIM=1024, SIGNATURE=0, PSEUDOSCALAR_ID=1023),
    quenby: dict(VECTOR_SPACE_DIM=3, ALGEBRA_DIM=8, SIGNATURE=0, PSEUDOSCALAR_ID=7),
}


def test_attributes_and_class_surface(ga):
    for name, value in ATTRIBUTES[ga].items():
        assert getattr(ga, name) == value and type(getattr(ga, name)) is int
    assert ga.__doc__ is None
    members = [n for n in vars(ga.DynMV) if not n.startswith("__") or n == "__init__"]
    assert members == ["__init__", "_pybind11_conduit_v1_", "set", "get", "to_dict", "from_dict",
                       "blade_count", "reset", "prune"]


REGISTRATION_ORDER = """
    gp gp_mod op op_mod ip ip_mod inv add sub neg scale rev vp conj grade_proj scalar complement dual ldual
    magnitude_sq magnitude is_zero is_scalar grades is_grade sp project_to gp_rev gp_conj ip_rev ip_conj op_rev
    op_conj blade_inverse blade_pseudo_inverse blade_factorize join meet blade_factorize_versor blade_project
    blade_project_vec blade_reject blade_reject_vec product_blade_mask_gp_a product_blade_mask_ip_a
    product_blade_mask_op_a product_blade_mask_inv_gp product_blade_mask_inv_ip product_blade_mask_inv_op reduce
    blade_mask product_blade_mask_gp product_blade_mask_ip product_blade_mask_op to_matrix to_matrix_batch
    from_matrix from_matrix_batch product_matrix_gp product_matrix_ip product_matrix_op product_matrix_gp_masked
    product_matrix_ip_masked product_matrix_op_masked product_matrix_array_gp product_matrix_array_ip
    product_matrix_array_op product_matrix_rev product_matrix_conj solve_mod product_tensor_gp product_tensor_ip
    product_tensor_op""".split()
INTEGER_ONLY = {"gp_mod", "op_mod", "ip_mod", "reduce", "solve_mod"}


def test_registration_order(ga):
    functions = [name for name, value in vars(ga).items() if type(value).__name__ == "builtin_function_or_method"]
    expected = [n for n in REGISTRATION_ORDER if ga is ostrel or n not in INTEGER_ONLY]
    assert functions == expected
    assert len(expected) == (73 if ga is ostrel else 68)


def test_reimport_returns_cached_module(ga):
    name = ga.__name__
    del sys.modules[name]
    try:
        assert importlib.import_module(name) is ga
    finally:
        sys.modules[name] = ga


def test_set_get_stored_zero_and_prune():
    m = ostrel.DynMV()
    m.set(3, 0)
    assert (m.blade_count(), m.to_dict(), m.get(3), m.get(5)) == (1, {3: 0}, 0, 0)
    assert m.blade_count() == 1, "get must not insert"
    m.prune()
    assert m.blade_count() == 0


def test_set_overwrites_and_to_dict_is_ascending(ga):
    m = ga.DynMV()
    for blade_id, value in [(5, 1), (2, 4), (0, 3), (2, 7)]:
        m.set(blade_id, value)
    d = m.to_dict()
    assert list(d) == [0, 2, 5] and d[2] == 7
    m.reset()
    assert m.to_dict() == {}


def test_quenby_prune_and_values():
    m = quenby.DynMV()
    m.set(1, 5e-13)
    m.set(2, float("nan"))
    m.set(4, 2)
    m.prune()
    d = m.to_dict()
    assert list(d) == [2, 4] and d[2] != d[2] and d[4] == 2.0 and type(d[4]) is float
    assert quenby.DynMV().get(1) == 0.0 and type(quenby.DynMV().get(1)) is float


def test_from_dict_replaces_and_refusals_leave_instance():
    m = mv(ostrel, {0: 9})
    m.from_dict({5: 1, 1: 2})
    assert m.to_dict() == {1: 2, 5: 1}
    for bad in ({1: "x"}, {-1: 2}, {1.0: 2}):
        with pytest.raises(TypeError):
            m.from_dict(bad)
    assert m.to_dict() == {1: 2, 5: 1}


def test_from_dict_accepts_a_mapping():
    class Coeffs(collections.abc.Mapping):
        def __init__(self, d):
            self.d = d

        def __getitem__(self, k):
            return self.d[k]

        def __iter__(self):
            return iter(self.d)

        def __len__(self):
            return len(self.d)

    m = ostrel.DynMV()
    m.from_dict(Coeffs({4: 3}))
    assert m.to_dict() == {4: 3}


@pytest.mark.parametrize("args", [(-1, 1), (2**32, 1), (1.0, 1), ("1", 1)])
def test_set_refuses_bad_ids(ga, args):
    m = ga.DynMV()
    with pytest.raises(TypeError):
        m.set(*args)


def test_coefficient_kinds():
    m = ostrel.DynMV()
    with pytest.raises(TypeError):
        m.set(1, 1.5)
    with pytest.raises(TypeError):
        m.set(1, 2**63)
    m.set(1, True)
    m.set(2, -(2**63))
    assert m.to_dict() == {1: 1, 2: -(2**63)}
    q = quenby.DynMV()
    q.set(1, 2)
    with pytest.raises(TypeError):
        q.set(1, "2")
    assert q.to_dict() == {1: 2.0}


def test_ids_beyond_the_algebra_are_refused_without_change(ga):
    bound = ga.ALGEBRA_DIM
    m = mv(ga, {1: 1})
    with pytest.raises(ValueError, match=f"blade id {bound} .*below {bound}"):
        m.set(bound, 1)
    with pytest.raises(ValueError, match=str(2**32 - 1)):
        m.from_dict({0: 5, 2**32 - 1: 1})
    assert m.to_dict() == {1: 1}
    m.set(bound - 1, 2)
    assert m.blade_count() == 2


# A DynMV made by __new__ alone (as generic copy and serialisation code does) never
# ran __init__: every use must raise TypeError rather than read storage in
# which no multivector was constructed. Each case runs in a child process, so
# that a crash fails its own case only.
UNINITIALISED_USES = [
    "x.set(1, 1)", "x.get(1)", "x.to_dict()", "x.from_dict({1: 1})", "x.blade_count()", "x.reset()", "x.prune()",
    "m.neg(x)", "m.rev(x)", "m.is_zero(x)", "m.grades(x)", "m.magnitude(x)", "m.blade_factorize_versor(x)",
    "m.to_matrix(x, [1])", "m.product_matrix_gp(x, [0], [1])", "m.product_blade_mask_gp(x, [1])",
    "m.inv(x, 7) if m.__name__ == 'ostrel' else m.inv(x)",
    "m.gp(x, e)", "m.gp(e, x)", "m.add(e, x)", "m.vp(x, e)", "m.join(e, x)", "m.gp_rev(e, True, x, False)",
    "m.blade_project_vec([e, x], e)", "m.to_matrix_batch([e, x], [1])", "m.product_matrix_array_gp([x], [0], [1])",
    "Sub.__new__(Sub).to_dict()", "m.gp(e, Sub.__new__(Sub))",
]


@pytest.mark.parametrize("use", UNINITIALISED_USES)
def test_dynmv_without_init_is_refused(ga, use):
    code = f"""
import {ga.__name__} as m

class Sub(m.DynMV):
    pass

e = m.DynMV()
e.set(1, 1)
x = m.DynMV.__new__(m.DynMV)
try:
    {use}
except TypeError as err:
    assert "DynMV" in str(err) and "not initialised" in str(err), str(err)
else:
    raise SystemExit("no TypeError")
x.__init__()
x.set(2, 3)
assert x.to_dict() == {{2: 3}} and e.to_dict() == {{1: 1}}
"""
    child = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert child.returncode == 0, child.stderr + child.stdout


def test_subclasses_keep_their_init_rules(ga):
    class Sub(ga.DynMV):
        pass

    class Forgetful(ga.DynMV):
        def __init__(self):
            pass

    s = Sub()
    s.set(1, 2)
    assert ga.neg(s).to_dict() == {1: -2}
    with pytest.raises(TypeError, match="__init__"):
        Forgetful()


def test_modules_do_not_share_dynmv():
    with pytest.raises(TypeError):
        ostrel.gp(quenby.DynMV(), ostrel.DynMV())


@pytest.mark.skipif(shutil.which("nm") is None, reason="needs nm")
def test_exported_symbols(ga):
    out = subprocess.run(["nm", "-D", "--defined-only", "-C", ga.__file__], capture_output=True, text=True,
                         check=True).stdout
    names = sorted(line.split(" ", 2)[2] for line in out.splitlines() if line.strip())
    formats = [f"Kiv::ValueFormatString<{t}>()" for t in
               ("double", "float", "int", "long", "unsigned int", "unsigned long")]
    assert len(names) == 7
    assert f"PyInit_{ga.__name__}" in names
    assert sorted(n.split("> > ", 1)[-1] for n in names if "ValueFormatString" in n) == formats
