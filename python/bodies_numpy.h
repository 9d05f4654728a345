// Bodies of the conversions between multivectors and NumPy columns or
// matrices over a list of blade ids. Rows follow the ids in ascending order,
// read as a set; only the row count of to_matrix_batch and the row checks of
// from_matrix and from_matrix_batch count the list with its repeats.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "algebra/blade_mask.h"
#include "python/boundary.h"
#include "python/numpy_convert.h"

namespace Kiv::Module {

inline py::array_t<T> ToMatrixColumn(const MV& a, const BladeIds& blade_ids)
{
    CheckBladeIds(blade_ids);
    const auto mask = GA::ToBladeMask<Blade>(blade_ids);
    CMatrix<T> M;
    GA::ToMatrix(M, a, mask);
    return MatrixToNumPy(M);
}

// Column m holds mvs[m]; rows past the distinct ids (repeats) stay 0.
inline py::array_t<T> ToMatrixBatch(const std::vector<MV>& mvs, const BladeIds& blade_ids)
{
    CheckBladeIds(blade_ids);
    const auto mask = GA::ToBladeMask<Blade>(blade_ids);
    CMatrix<T> M;
    M.SetSize(blade_ids.size(), mvs.size());
    for (std::size_t m = 0; m < mvs.size(); ++m) {
        for (const auto [id, k] : mask)
            *M.GetElementAddress(k, m) = mvs[m].GetValueOrZero(id);
    }
    return MatrixToNumPy(M);
}

// Column 0 only; a repeated id fails in ToMultivector's row check.
inline MV FromMatrix(const NumPyArg& arr, const BladeIds& blade_ids)
{
    CheckBladeIds(blade_ids);
    const auto view = arr.unchecked<2>();
    const auto rows = static_cast<std::size_t>(view.shape(0));
    if (rows != blade_ids.size())
        throw std::runtime_error("from_matrix: array rows != len(blade_ids)");
    // Rows without a column 0 would have to be invented.
    if (rows > 0 && view.shape(1) == 0)
        throw py::value_error("from_matrix: array has no columns");
    const auto mask = GA::ToBladeMask<Blade>(blade_ids);
    CMatrix<T> column;
    column.SetSize(rows, 1);
    for (std::size_t r = 0; r < rows; ++r)
        *column.GetElementAddress(r, 0) = view(r, 0);
    MV result;
    GA::ToMultivector(result, column, mask);
    result.Prune();
    return result;
}

// One multivector per column; only values unequal to zero are stored, and
// nothing is pruned (NaN is stored, 0.0 and -0.0 are not).
inline std::vector<MV> FromMatrixBatch(const NumPyArg& arr, const BladeIds& blade_ids)
{
    CheckBladeIds(blade_ids);
    const auto view = arr.unchecked<2>();
    if (static_cast<std::size_t>(view.shape(0)) != blade_ids.size())
        throw std::runtime_error("from_matrix_batch: array rows != len(blade_ids)");
    const auto mask = GA::ToBladeMask<Blade>(blade_ids);
    const auto cols = static_cast<std::size_t>(view.shape(1));
    std::vector<MV> result;
    result.reserve(cols);
    for (std::size_t n = 0; n < cols; ++n) {
        MV mv;
        for (const auto [id, k] : mask) {
            const T v = view(k, n);
            if (v != 0)
                mv.coefficients[id] = v;
        }
        result.push_back(mv);
    }
    return result;
}

} // namespace Kiv::Module
