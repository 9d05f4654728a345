// The product tensor O[k, i, j]: the sign with which the i-th blade of A
// times the j-th blade of B lands on the k-th blade of C, independent of any
// multivector. Unlike the product matrices, unknown selector names fail.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "algebra/product_matrix.h"
#include "python/boundary.h"
#include "python/numpy_convert.h"

namespace Kiv::Module {

// The product matrices' involution codes, with "id" the only name for 0.
inline int DecodeTensorInvolution(const std::string& selector)
{
    const int code = DecodeInvolution(selector);
    if (code == 0 && selector != "id")
        RejectSelector("Unknown involution: ", selector);
    return code;
}

struct TensorSigns {
    bool left_to_right;
    int left_code, right_code, c_code;
};

template <class Rule>
void FillProductTensor(CMatrix<T>& O, const GA::CBladeMask<Blade>& A, const GA::CBladeMask<Blade>& B,
                       const GA::CBladeMask<Blade>& C, const TensorSigns& signs)
{
    const std::size_t nA = A.Count(), nB = B.Count();
    const GA::CBladeMaskIndex<Blade> axisC(C);
    for (const auto [a, i] : A)
        for (const auto [b, j] : B) {
            // Every rule is symmetric: the order only decides the sign.
            const GA::BladeProduct p = signs.left_to_right ? GA::ProductOfBlades<Rule, Blade>(a, b)
                                                           : GA::ProductOfBlades<Rule, Blade>(b, a);
            unsigned k = 0;
            if (!p.admitted || !axisC.GetIndex(k, p.id))
                continue;
            const int s = p.sign * GA::InvolutionCodeSign<Blade>(signs.left_code, a) *
                          GA::InvolutionCodeSign<Blade>(signs.right_code, b) *
                          GA::InvolutionCodeSign<Blade>(signs.c_code, p.id);
            O.data[k * nA * nB + i * nB + j] = s < 0 ? T(-1) : T(1);
        }
}

using TensorFill = void (*)(CMatrix<T>&, const GA::CBladeMask<Blade>&, const GA::CBladeMask<Blade>&,
                            const GA::CBladeMask<Blade>&, const TensorSigns&);

inline TensorFill DecodeTensorProduct(const std::string& product)
{
    if (product == "gp")
        return &FillProductTensor<GA::GeometricRule>;
    if (product == "ip")
        return &FillProductTensor<GA::InnerRule>;
    if (product == "op")
        return &FillProductTensor<GA::OuterRule>;
    RejectSelector("Unknown product: ", product);
}

// Every check runs before the tensor is sized: ids, then the involutions
// left to right, then the product.
inline py::array_t<T> EvalProductTensor(const BladeIds& a_ids, const BladeIds& b_ids, const BladeIds& c_ids,
                                        bool left_to_right, const std::string& left_inv,
                                        const std::string& right_inv, const std::string& c_inv,
                                        const std::string& product)
{
    CheckBladeIds(a_ids);
    CheckBladeIds(b_ids);
    CheckBladeIds(c_ids);
    const auto A = GA::ToBladeMask<Blade>(a_ids), B = GA::ToBladeMask<Blade>(b_ids), C = GA::ToBladeMask<Blade>(c_ids);
    const int left_code = DecodeTensorInvolution(left_inv);
    const int right_code = DecodeTensorInvolution(right_inv);
    const int c_code = DecodeTensorInvolution(c_inv);
    CMatrix<T> O;
    const TensorFill fill = DecodeTensorProduct(product);
    O.SetSize3D(C.Count(), A.Count(), B.Count());
    std::fill(O.data.begin(), O.data.end(), T(0));
    fill(O, A, B, C, {left_to_right, left_code, right_code, c_code});
    return TensorToNumPy(O, {C.Count(), A.Count(), B.Count()});
}

} // namespace Kiv::Module
