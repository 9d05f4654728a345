// Bodies of the product-matrix functions: id lists to masks, selector
// strings to involution codes, one builder, the matrix as a new NumPy array.
#pragma once

#include <string>
#include <vector>

#include "algebra/product_matrix.h"
#include "python/boundary.h"
#include "python/numpy_convert.h"

namespace Kiv::Module {

using Mask = GA::CBladeMask<Blade>;

using PlainMatrixBuilder = void (*)(CMatrix<T>&, const MV&, const Mask&, const Mask&, bool, int, int);
using MaskedMatrixBuilder = void (*)(CMatrix<T>&, const MV&, const Mask&, const Mask&, const Mask&, bool, int, int);
using StackedMatrixBuilder = void (*)(CMatrix<T>&, const std::vector<MV>&, const Mask&, const Mask&, bool);

// Each id list is checked before its mask is built; the builder then fills one fresh matrix, which
// is handed back as a new NumPy array.
template <PlainMatrixBuilder Build>
py::array_t<T> ProductMatrix(const MV& a, const BladeIds& col_ids, const BladeIds& row_ids, bool left_to_right,
                             const std::string& left_inv, const std::string& right_inv)
{
    CheckBladeIds(col_ids);
    CheckBladeIds(row_ids);
    CMatrix<T> M;
    // Both selector strings are decoded in the same call, and C++ leaves argument order
    // unspecified, so when both strings are bad it is not fixed which one fails first.
    Build(M, a, GA::ToBladeMask<Blade>(col_ids), GA::ToBladeMask<Blade>(row_ids), left_to_right,
          DecodeInvolution(left_inv), DecodeInvolution(right_inv));
    return MatrixToNumPy(M);
}

// Same path as ProductMatrix, with a third mask from a_ids passed to the builder ahead of the
// column and row masks.
template <MaskedMatrixBuilder Build>
py::array_t<T> MaskedProductMatrix(const MV& a, const BladeIds& a_ids, const BladeIds& col_ids,
                                   const BladeIds& row_ids, bool left_to_right, const std::string& left_inv,
                                   const std::string& right_inv)
{
    CheckBladeIds(a_ids);
    CheckBladeIds(col_ids);
    CheckBladeIds(row_ids);
    CMatrix<T> M;
    Build(M, a, GA::ToBladeMask<Blade>(a_ids), GA::ToBladeMask<Blade>(col_ids), GA::ToBladeMask<Blade>(row_ids),
          left_to_right, DecodeInvolution(left_inv), DecodeInvolution(right_inv));
    return MatrixToNumPy(M);
}

// A list of multivectors goes to the builder with the column and row masks; no involution
// selectors are taken or passed.
template <StackedMatrixBuilder Build>
py::array_t<T> StackedProductMatrix(const std::vector<MV>& mvs, const BladeIds& col_ids, const BladeIds& row_ids,
                                    bool left_to_right)
{
    CheckBladeIds(col_ids);
    CheckBladeIds(row_ids);
    CMatrix<T> M;
    Build(M, mvs, GA::ToBladeMask<Blade>(col_ids), GA::ToBladeMask<Blade>(row_ids), left_to_right);
    return MatrixToNumPy(M);
}

// The checked id list goes to the builder as it stands, not as a mask, unlike ConjugateMatrix.
inline py::array_t<T> ReverseMatrix(const BladeIds& mask_ids)
{
    CheckBladeIds(mask_ids);
    CMatrix<T> M;
    GA::EvalProductMatrix_Reverse<Blade>(M, mask_ids);
    return MatrixToNumPy(M);
}

inline py::array_t<T> ConjugateMatrix(const BladeIds& mask_ids)
{
    CheckBladeIds(mask_ids);
    CMatrix<T> M;
    // Here the ids are turned into a mask before the builder is called.
    GA::EvalProductMatrix_Conjugate(M, GA::ToBladeMask<Blade>(mask_ids));
    return MatrixToNumPy(M);
}

} // namespace Kiv::Module
