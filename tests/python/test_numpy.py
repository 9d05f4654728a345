"""Conversions between multivectors and NumPy columns and matrices."""

import math

import numpy as np
import pytest

import ostrel
import quenby
from helpers import assert_docstrings, docstring, mv

DTYPE = {ostrel: np.int64, quenby: np.float64}


def assert_fresh_array(arr, module, shape):
    assert arr.shape == shape
    assert arr.dtype == DTYPE[module]
    assert arr.flags.c_contiguous and arr.flags.writeable and arr.flags.owndata
    assert arr.base is None


def test_docstrings_and_array_signatures():
    assert_docstrings(
        (ostrel, quenby),
        {
            "to_matrix": "Extract coefficient column of a as a (n,1) numpy array.",
            "to_matrix_batch": "Extract coefficients of a list of MVs into an (n_blades, n_mvs) array.",
            "from_matrix": "Reconstruct a DynMV from a (n,1) numpy array and blade_ids.",
            "from_matrix_batch": "Reconstruct a list of DynMV from an (n_blades, n_mvs) array.",
        },
    )
    for ga, dtype in ((ostrel, "int64"), (quenby, "float64")):
        assert docstring(ga.from_matrix)[0].startswith(
            f"from_matrix(arr: typing.Annotated[numpy.typing.ArrayLike, numpy.{dtype}]")
        assert docstring(ga.to_matrix)[0].endswith(f"-> numpy.typing.NDArray[numpy.{dtype}]")


# ---- to_matrix / to_matrix_batch ------------------------------------------


@pytest.mark.parametrize(
    "ids, column",
    [
        ([0, 2, 4], [5, 0, 0]),  # stored zero at 2 copied, 4 absent, 6 outside
        ([4, 2, 0], [5, 0, 0]),
        ([3, 1, 3], [0, 0]),
        ([6], [7]),
    ],
)
def test_to_matrix_column_over_the_distinct_ids(ga, ids, column):
    arr = ga.to_matrix(mv(ga, {0: 5, 2: 0, 6: 7}), ids)
    assert_fresh_array(arr, ga, (len(column), 1))
    assert arr[:, 0].tolist() == column


def test_to_matrix_batch_columns_and_repeated_rows(ga):
    a, b = mv(ga, {1: 2, 3: -4}), mv(ga, {0: 9, 3: 6})
    arr = ga.to_matrix_batch([a, b], [3, 1, 3])
    assert_fresh_array(arr, ga, (3, 2))
    assert arr.tolist() == [[2, 0], [-4, 6], [0, 0]]  # the repeat adds a zero row


@pytest.mark.parametrize(
    "call",
    [
        lambda ga, a: ga.to_matrix(a, []),
        lambda ga, a: ga.to_matrix_batch([a], []),
        lambda ga, a: ga.to_matrix_batch([], [1, 2]),
    ],
)
def test_results_without_elements_have_shape_0_0(ga, call):
    assert_fresh_array(call(ga, mv(ga, {1: 1})), ga, (0, 0))


def test_result_is_independent_of_the_multivector(ga):
    a = mv(ga, {1: 3})
    arr = ga.to_matrix(a, [1])
    arr[0, 0] = 8
    assert a.to_dict() == {1: 3}
    assert ga.to_matrix(a, [1])[0, 0] == 3


def test_ostrel_full_range_of_ids_and_extreme_values():
    big = -(2**63)
    a = mv(ostrel, {0: big, 1023: 2**63 - 1})
    arr = ostrel.to_matrix(a, list(range(1024)))
    assert arr.shape == (1024, 1)
    assert arr[0, 0] == big and arr[1023, 0] == 2**63 - 1
    assert ostrel.from_matrix(arr, list(range(1024))).to_dict() == a.to_dict()


# ---- from_matrix ----------------------------------------------------------


def test_from_matrix_reads_column_zero_and_prunes(ga):
    arr = np.array([[1, 7, 7], [0, 7, 7], [-2, 7, 7]])
    assert ga.from_matrix(arr, [5, 1, 3]).to_dict() == {1: 1, 5: -2}


def test_from_matrix_empty_ids_and_rows():
    for ga in (ostrel, quenby):
        assert ga.from_matrix(np.zeros((0, 0)), []).to_dict() == {}
        assert ga.from_matrix(np.zeros((0, 3)), []).to_dict() == {}


def _layouts():
    base = np.arange(1, 13).reshape(3, 4)
    return {
        "row-major": base,
        "column-major": np.asfortranarray(base),
        "transposed view": np.arange(1, 13).reshape(4, 3).T,
        "reversed columns": base[:, ::-1],
        "reversed rows": base[::-1],
        "strided": np.arange(1, 25).reshape(3, 8)[:, ::2],
    }


@pytest.mark.parametrize("layout", list(_layouts()))
def test_any_layout_reads_like_its_row_major_copy(ga, layout):
    arr = _layouts()[layout]
    plain = np.ascontiguousarray(arr)
    ids = [0, 1, 2]
    assert ga.from_matrix(arr, ids).to_dict() == ga.from_matrix(plain, ids).to_dict()
    batch = [m.to_dict() for m in ga.from_matrix_batch(arr, ids)]
    assert batch == [m.to_dict() for m in ga.from_matrix_batch(plain, ids)]
    assert batch[0] == {0: plain[0, 0], 1: plain[1, 0], 2: plain[2, 0]}


def test_reversed_view_reads_reversed_values(ga):
    arr = np.array([[1, 2], [3, 4], [5, 6]])[::-1, ::-1]  # negative strides
    assert ga.from_matrix(arr, [0, 1, 2]).to_dict() == {0: 6, 1: 4, 2: 2}


@pytest.mark.parametrize(
    "arr, expected",
    [
        (np.array([[1.9], [-2.7]]), {ostrel: {1: 1, 2: -2}, quenby: {1: 1.9, 2: -2.7}}),
        (np.array([[3], [4]], dtype=np.int32), {ostrel: {1: 3, 2: 4}, quenby: {1: 3.0, 2: 4.0}}),
        ([[True], [False]], {ostrel: {1: 1}, quenby: {1: 1.0}}),
        ([[5], [6]], {ostrel: {1: 5, 2: 6}, quenby: {1: 5.0, 2: 6.0}}),
    ],
    ids=["float", "int32", "bool", "nested-list"],
)
def test_other_dtypes_are_cast_to_the_build_type(ga, arr, expected):
    result = ga.from_matrix(arr, [1, 2]).to_dict()
    assert result == expected[ga]
    assert all(type(v) is (int if ga is ostrel else float) for v in result.values())


@pytest.mark.parametrize("arr", [object(), "abc", [[1], [2, 3]]], ids=["object", "str", "ragged"])
def test_unconvertible_argument_is_refused(ga, arr):
    for fn in (ga.from_matrix, ga.from_matrix_batch):
        with pytest.raises(TypeError):
            fn(arr, [1, 2])


@pytest.mark.parametrize("arr, ndim", [(np.zeros(2), 1), (np.zeros((2, 1, 1)), 3), (5, 0)])
def test_other_than_two_dimensions_raise_value_error(ga, arr, ndim):
    text = f"array has incorrect number of dimensions: {ndim}; expected 2"
    for fn in (ga.from_matrix, ga.from_matrix_batch):
        with pytest.raises(ValueError, match=f"^{text}$"):
            fn(arr, [1, 2])


@pytest.mark.parametrize(
    "fn, arr, ids",
    [
        ("from_matrix", np.zeros((2, 1)), [1, 2, 3]),
        ("from_matrix", np.zeros((0, 0)), [1]),
        ("from_matrix", np.zeros((2, 1)), [1, 1, 2]),  # as many rows as distinct ids
        ("from_matrix_batch", np.zeros((2, 1)), [1]),
        ("from_matrix_batch", np.zeros((0, 0)), [1, 2]),
    ],
)
def test_row_count_must_equal_the_list_length(ga, fn, arr, ids):
    with pytest.raises(RuntimeError, match=rf"^{fn}: array rows != len\(blade_ids\)$"):
        getattr(ga, fn)(arr, ids)


def test_from_matrix_with_a_repeated_id_fails_in_the_mask_check(ga):
    with pytest.raises(RuntimeError) as info:
        ga.from_matrix(np.ones((3, 1)), [1, 2, 1])
    assert str(info.value) == (
        "ToMultivector, line 199: Incompatible blade mask\n"
        "ToMultivector, line 216: Error converting multivector to matrix"
    )


def test_from_matrix_rows_without_columns_raise_value_error(ga):
    with pytest.raises(ValueError, match="^from_matrix: array has no columns$"):
        ga.from_matrix(np.zeros((2, 0)), [1, 2])


@pytest.mark.parametrize("fn", ["from_matrix", "from_matrix_batch"])
def test_blade_ids_are_checked_before_the_array(ga, fn):
    too_big = ga.ALGEBRA_DIM
    for arr in (np.zeros(3), np.zeros((1, 1))):  # wrong dimensions, wrong row count
        with pytest.raises(ValueError, match="out of range"):
            getattr(ga, fn)(arr, [0, too_big])


@pytest.mark.parametrize("call", ["to_matrix", "to_matrix_batch"])
def test_to_matrix_rejects_ids_beyond_the_algebra(ga, call):
    a = mv(ga, {1: 1})
    arg = a if call == "to_matrix" else [a]
    with pytest.raises(ValueError, match="out of range"):
        getattr(ga, call)(arg, [ga.ALGEBRA_DIM])


# ---- from_matrix_batch ----------------------------------------------------


def test_batch_round_trip_with_a_repeated_id(ga):
    mvs = [mv(ga, {1: 2, 2: 0, 4: 5}), mv(ga, {0: 1, 4: -3})]
    ids = [4, 1, 4, 2]
    back = ga.from_matrix_batch(ga.to_matrix_batch(mvs, ids), ids)
    assert [m.to_dict() for m in back] == [{1: 2, 4: 5}, {4: -3}]


def test_batch_of_no_columns_is_an_empty_list(ga):
    assert ga.from_matrix_batch(np.zeros((2, 0)), [1, 2]) == []


def test_batch_stores_only_non_zero_values_without_pruning(ga):
    arr = np.array([[1, 0], [0, 3], [2, 0]])
    assert [m.to_dict() for m in ga.from_matrix_batch(arr, [6, 0, 1])] == [{0: 1, 6: 2}, {1: 3}]


def test_quenby_negative_zero_nan_and_small_values():
    arr = np.array([[-0.0], [math.nan], [5e-13]])
    ids = [1, 2, 3]
    # from_matrix prunes: -0.0 and 5e-13 are within the precision, NaN is not
    single = quenby.from_matrix(arr, ids).to_dict()
    assert list(single) == [2] and math.isnan(single[2])
    # from_matrix_batch only skips values equal to zero
    batch = quenby.from_matrix_batch(arr, ids)[0].to_dict()
    assert list(batch) == [2, 3] and math.isnan(batch[2]) and batch[3] == 5e-13

    a = mv(quenby, {1: -0.0, 2: math.nan})
    column = quenby.to_matrix(a, [1, 2])[:, 0]
    assert math.copysign(1.0, column[0]) == -1.0 and math.isnan(column[1])
