// Product matrices: a product with a fixed multivector A laid out as a dense
// matrix over blade masks, so that M times the column of X over the column
// mask is the column of A∘X (or X∘A) over the row mask. Turns A∘X = Y into
// a linear system for X.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "algebra/blade.h"
#include "algebra/blade_mask.h"
#include "algebra/matrix.h"
#include "algebra/multivector.h"

namespace Kiv::GA {

// Sign of an involution code on a blade: 1 reverse, 2 Clifford conjugate,
// any other code none.
template <class Blade>
constexpr int InvolutionCodeSign(int code, BladeId id)
{
    if (code == 1)
        return ReverseSign(id);
    if (code == 2)
        return ConjugateSign<Blade>(id);
    return 1;
}

namespace detail {

template <class T>
void ClearElements(CMatrix<T>& M)
{
    std::fill(M.data.begin(), M.data.end(), T(0));
}

// Whether the rule admits the pair (a, x) in the product's order and its
// product blade is a row member; k receives the row position and sign the
// reordering sign.
template <class Rule, class Blade>
bool ProductEntry(unsigned& k, int& sign, BladeId a, BladeId x, const CBladeMaskIndex<Blade>& rows,
                  bool left_to_right)
{
    const BladeProduct p = left_to_right ? ProductOfBlades<Rule, Blade>(a, x) : ProductOfBlades<Rule, Blade>(x, a);
    if (!p.admitted || !rows.GetIndex(k, p.id))
        return false;
    sign = p.sign;
    return true;
}

// Calls entry(k, n, x, sign) for every column member x (position n) that
// meets the source blade a in a row (position k). For a fixed x,
// a -> a ^ x is one-to-one, so no element is visited twice.
template <class Rule, class Blade, class Entry>
void ForEachProductEntry(BladeId a, const CBladeMask<Blade>& col_mask, const CBladeMaskIndex<Blade>& rows,
                         bool left_to_right, Entry&& entry)
{
    for (const auto [x, n] : col_mask) {
        unsigned k = 0;
        int sign = 1;
        if (ProductEntry<Rule>(k, sign, a, x, rows, left_to_right))
            entry(k, n, x, sign);
    }
}

// The entries of one source blade a whose coefficient is c. Signs are applied
// by negation, so a zero coefficient under a negative sign is -0.0 in doubles.
template <class Rule, class T, class Blade>
void WriteSourceBlade(CMatrix<T>& M, BladeId a, T c, const CBladeMask<Blade>& col_mask,
                      const CBladeMaskIndex<Blade>& rows, bool left_to_right, int left_code, int right_code)
{
    const T signed_c = ApplySign(InvolutionCodeSign<Blade>(left_code, a), c);
    ForEachProductEntry<Rule>(a, col_mask, rows, left_to_right, [&](unsigned k, unsigned n, BladeId x, int s) {
        *M.GetElementAddress(k, n) = ApplySign(s * InvolutionCodeSign<Blade>(right_code, x), signed_c);
    });
}

// A diagonal of +1/-1 over the members of mask; only the sizing can fail.
template <class T, class Blade, class Sign>
void SignDiagonal(CMatrix<T>& M, const CBladeMask<Blade>& mask, Sign sign, const char* function, int line,
                  const char* message)
{
    const unsigned n = mask.Count();
    Guarded(function, line, message, [&] { M.SetSize(n, n); });
    ClearElements(M);
    for (const auto [id, k] : mask)
        *M.GetElementAddress(k, k) = sign(id) < 0 ? T(-1) : T(1);
}

} // namespace detail

// The one core of every product-matrix builder; Rule is the product's
// admission rule. Plain form: every blade A stores takes part, stored zeros
// included.
template <class Rule, class T, class Blade>
void _EvalProductMatrix(CMatrix<T>& M, const CDynamicMultivector<T, Blade>& A, const CBladeMask<Blade>& col_mask,
                        const CBladeMask<Blade>& row_mask, bool left_to_right, int left_code, int right_code)
{
    Guarded("_EvalProductMatrix", 275, "Error evaluating product matrix", [&] {
        M.Resize(row_mask.Count(), col_mask.Count());
        detail::ClearElements(M);
        const CBladeMaskIndex<Blade> rows(row_mask);
        for (const auto& [a, c] : A.coefficients)
            detail::WriteSourceBlade<Rule>(M, a, c, col_mask, rows, left_to_right, left_code, right_code);
    });
}

// Masked form: exactly the members of a_mask take part, with coefficient 0
// where A stores none.
template <class Rule, class T, class Blade>
void _EvalProductMatrix(CMatrix<T>& M, const CDynamicMultivector<T, Blade>& A, const CBladeMask<Blade>& a_mask,
                        const CBladeMask<Blade>& col_mask, const CBladeMask<Blade>& row_mask, bool left_to_right,
                        int left_code, int right_code)
{
    Guarded("_EvalProductMatrix", 408, "Error evaluating product matrix", [&] {
        M.SetSize(row_mask.Count(), col_mask.Count());
        detail::ClearElements(M);
        const CBladeMaskIndex<Blade> rows(row_mask);
        for (const auto [a, position] : a_mask) {
            const T c = A.GetValueOrZero(a);
            detail::WriteSourceBlade<Rule>(M, a, c, col_mask, rows, left_to_right, left_code, right_code);
        }
    });
}

// Stacked form: block m holds the matrix of mvs[m] over the blades that
// mvs[0] stores; a later multivector lacking one of those that takes part
// fails in GetValue. No involutions. Columns are filled in ascending order,
// mvs[0]'s blades within each, so a failure leaves later columns untouched.
template <class Rule, class T, class Blade>
void _EvalProductMatrix(CMatrix<T>& M, const std::vector<CDynamicMultivector<T, Blade>>& mvs,
                        const CBladeMask<Blade>& col_mask, const CBladeMask<Blade>& row_mask, bool left_to_right)
{
    Guarded("_EvalProductMatrix", 342, "Error evaluating product matrix", [&] {
        if (mvs.empty())
            Fail("_EvalProductMatrix", 331, "List of multivectors is empty");
        const std::size_t R = row_mask.Count();
        M.SetSize(mvs.size() * R, col_mask.Count());
        detail::ClearElements(M);
        const CBladeMaskIndex<Blade> rows(row_mask);
        for (const auto [x, n] : col_mask)
            for (const auto& entry : mvs[0].coefficients) {
                const BladeId a = entry.first;
                unsigned k = 0;
                int s = 1;
                if (!detail::ProductEntry<Rule>(k, s, a, x, rows, left_to_right))
                    continue;
                for (std::size_t m = 0; m < mvs.size(); ++m)
                    *M.GetElementAddress(m * R + k, n) = ApplySign(s, mvs[m].GetValue(a));
            }
    });
}

// The wrapping frame that a public builder adds to whatever fails inside
// the core.
struct BuilderFrame {
    const char* function;
    int line;
    const char* message;
};

// Each product kind: its admission rule and the frames of its plain, masked
// and stacked builders. The plain geometric text lacks the "from" of the
// other eight.
struct GeometricProductMatrix {
    using Rule = GeometricRule;
    static constexpr const char* text = "Error evaluating product matrix from geometric product";
    static constexpr BuilderFrame plain{"EvalProductMatrix_GP", 622, "Error evaluating product matrix geometric product"};
    static constexpr BuilderFrame masked{"EvalProductMatrix_GP", 703, text};
    static constexpr BuilderFrame stacked{"EvalProductMatrixArray_GP", 661, text};
};
struct InnerProductMatrix {
    using Rule = InnerRule;
    static constexpr const char* text = "Error evaluating product matrix from inner product";
    static constexpr BuilderFrame plain{"EvalProductMatrix_IP", 743, text};
    static constexpr BuilderFrame masked{"EvalProductMatrix_IP", 822, text};
    static constexpr BuilderFrame stacked{"EvalProductMatrixArray_IP", 781, text};
};
struct OuterProductMatrix {
    using Rule = OuterRule;
    static constexpr const char* text = "Error evaluating product matrix from outer product";
    static constexpr BuilderFrame plain{"EvalProductMatrix_OP", 862, text};
    static constexpr BuilderFrame masked{"EvalProductMatrix_OP", 941, text};
    static constexpr BuilderFrame stacked{"EvalProductMatrixArray_OP", 900, text};
};

namespace detail {

// The core of a product kind under one of its frames: the arguments after M
// select the plain, masked or stacked form.
template <class Kind, const BuilderFrame& Frame, class T, class... Args>
void BuildProductMatrix(CMatrix<T>& M, const Args&... args)
{
    Guarded(Frame.function, Frame.line, Frame.message,
            [&] { _EvalProductMatrix<typename Kind::Rule>(M, args...); });
}

} // namespace detail

template <class T, class Blade>
void EvalProductMatrix_GP(CMatrix<T>& M, const CDynamicMultivector<T, Blade>& A, const CBladeMask<Blade>& col_mask,
                          const CBladeMask<Blade>& row_mask, bool left_to_right, int left_code, int right_code)
{
    detail::BuildProductMatrix<GeometricProductMatrix, GeometricProductMatrix::plain>(
        M, A, col_mask, row_mask, left_to_right, left_code, right_code);
}

template <class T, class Blade>
void EvalProductMatrix_IP(CMatrix<T>& M, const CDynamicMultivector<T, Blade>& A, const CBladeMask<Blade>& col_mask,
                          const CBladeMask<Blade>& row_mask, bool left_to_right, int left_code, int right_code)
{
    detail::BuildProductMatrix<InnerProductMatrix, InnerProductMatrix::plain>(
        M, A, col_mask, row_mask, left_to_right, left_code, right_code);
}

template <class T, class Blade>
void EvalProductMatrix_OP(CMatrix<T>& M, const CDynamicMultivector<T, Blade>& A, const CBladeMask<Blade>& col_mask,
                          const CBladeMask<Blade>& row_mask, bool left_to_right, int left_code, int right_code)
{
    detail::BuildProductMatrix<OuterProductMatrix, OuterProductMatrix::plain>(
        M, A, col_mask, row_mask, left_to_right, left_code, right_code);
}

template <class T, class Blade>
void EvalProductMatrix_GP(CMatrix<T>& M, const CDynamicMultivector<T, Blade>& A, const CBladeMask<Blade>& a_mask,
                          const CBladeMask<Blade>& col_mask, const CBladeMask<Blade>& row_mask, bool left_to_right,
                          int left_code, int right_code)
{
    detail::BuildProductMatrix<GeometricProductMatrix, GeometricProductMatrix::masked>(
        M, A, a_mask, col_mask, row_mask, left_to_right, left_code, right_code);
}

template <class T, class Blade>
void EvalProductMatrix_IP(CMatrix<T>& M, const CDynamicMultivector<T, Blade>& A, const CBladeMask<Blade>& a_mask,
                          const CBladeMask<Blade>& col_mask, const CBladeMask<Blade>& row_mask, bool left_to_right,
                          int left_code, int right_code)
{
    detail::BuildProductMatrix<InnerProductMatrix, InnerProductMatrix::masked>(
        M, A, a_mask, col_mask, row_mask, left_to_right, left_code, right_code);
}

template <class T, class Blade>
void EvalProductMatrix_OP(CMatrix<T>& M, const CDynamicMultivector<T, Blade>& A, const CBladeMask<Blade>& a_mask,
                          const CBladeMask<Blade>& col_mask, const CBladeMask<Blade>& row_mask, bool left_to_right,
                          int left_code, int right_code)
{
    detail::BuildProductMatrix<OuterProductMatrix, OuterProductMatrix::masked>(
        M, A, a_mask, col_mask, row_mask, left_to_right, left_code, right_code);
}

template <class T, class Blade>
void EvalProductMatrixArray_GP(CMatrix<T>& M, const std::vector<CDynamicMultivector<T, Blade>>& mvs,
                               const CBladeMask<Blade>& col_mask, const CBladeMask<Blade>& row_mask, bool left_to_right)
{
    detail::BuildProductMatrix<GeometricProductMatrix, GeometricProductMatrix::stacked>(
        M, mvs, col_mask, row_mask, left_to_right);
}

template <class T, class Blade>
void EvalProductMatrixArray_IP(CMatrix<T>& M, const std::vector<CDynamicMultivector<T, Blade>>& mvs,
                               const CBladeMask<Blade>& col_mask, const CBladeMask<Blade>& row_mask, bool left_to_right)
{
    detail::BuildProductMatrix<InnerProductMatrix, InnerProductMatrix::stacked>(
        M, mvs, col_mask, row_mask, left_to_right);
}

template <class T, class Blade>
void EvalProductMatrixArray_OP(CMatrix<T>& M, const std::vector<CDynamicMultivector<T, Blade>>& mvs,
                               const CBladeMask<Blade>& col_mask, const CBladeMask<Blade>& row_mask, bool left_to_right)
{
    detail::BuildProductMatrix<OuterProductMatrix, OuterProductMatrix::stacked>(
        M, mvs, col_mask, row_mask, left_to_right);
}

// Diagonal of ConjugateSign over the members of mask.
template <class T, class Blade>
void EvalProductMatrix_Conjugate(CMatrix<T>& M, const CBladeMask<Blade>& mask)
{
    detail::SignDiagonal(M, mask, ConjugateSign<Blade>, "EvalProductMatrix_Conjugate", 1020,
                         "Error evaluating conjugate product matrix");
}

// Diagonal of ReverseSign over the set of ids (duplicates merge).
template <class Blade, class T>
void EvalProductMatrix_Reverse(CMatrix<T>& M, const std::vector<BladeId>& ids)
{
    detail::SignDiagonal(M, ToBladeMask<Blade>(ids), ReverseSign, "EvalProductMatrix_Reverse", 980,
                         "Error evaluating reverse product matrix");
}

} // namespace Kiv::GA
