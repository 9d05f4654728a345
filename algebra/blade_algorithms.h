// Dividing by a blade: inverse and pseudo-inverse, projection onto a blade
// and rejection from it, also over a vector of multivectors. No result is
// pruned.
#pragma once

#include <vector>

#include "algebra/bits.h"
#include "algebra/blade_queries.h"
#include "algebra/involutions.h"
#include "algebra/multivector.h"
#include "algebra/products.h"

namespace Kiv::GA {

namespace detail {

// involution(A) / <A | involution(A)>_0, failing at `ownLine` when that
// scalar is exactly zero (the only test that keeps operator/ from zero).
template <auto InnerKernel, auto Involution, class T, class Blade>
CDynamicMultivector<T, Blade> InvolutionInverse(const CDynamicMultivector<T, Blade>& A, const char* name,
                                                int ownLine, const char* ownMessage)
{
    CDynamicMultivector<T, Blade> S;
    S.precision = A.precision;
    InnerKernel(S, A, false, A, true);
    const T s = S.GetValueOrZero(0);
    // Only an exact zero stops here; a tiny but non-zero scalar still divides, so callers wanting
    // a tolerance (as ProjectUnsafe does) must test the scalar themselves first.
    if (s == T(0))
        Fail(name, ownLine, ownMessage);
    // The involution is applied to A and then every coefficient is divided by the scalar, giving a
    // result of A's shape with the involution's signs.
    return Involution(A) / s;
}

} // namespace detail

template <class T, class Blade>
CDynamicMultivector<T, Blade> InverseBlade(const CDynamicMultivector<T, Blade>& A)
{
    return Guarded("InverseBlade", 79, "Error computing blade inverse", [&] {
        return detail::InvolutionInverse<&InnerProductRev<T, Blade>, &GetReverse<T, Blade>>(
            A, "InverseBlade", 70, "Blade is not invertible: IP(A, reverse(A)) is zero");
    });
}

template <class T, class Blade>
CDynamicMultivector<T, Blade> PseudoInverseBlade(const CDynamicMultivector<T, Blade>& A)
{
    return Guarded("PseudoInverseBlade", 139, "Error computing blade pseudo-inverse", [&] {
        // The conjugate stands in for the reverse, so a blade whose reverse scalar vanishes can
        // still be divided by here, unless this scalar is exactly zero too.
        return detail::InvolutionInverse<&InnerProductConj<T, Blade>, &GetConjugate<T, Blade>>(
            A, "PseudoInverseBlade", 130, "Blade is not pseudo-invertible: IP(A, conjugate(A)) is zero");
    });
}

// (A | N) N^-1 without checking the operands; Project checks them first.
// A null N (<N | reverse(N)>_0 negligible) falls back to the pseudo-inverse.
template <class T, class Blade>
CDynamicMultivector<T, Blade> ProjectUnsafe(const CDynamicMultivector<T, Blade>& A,
                                            const CDynamicMultivector<T, Blade>& N)
{
    return Guarded("ProjectUnsafe", 887, "Error computing blade projection", [&] {
        CDynamicMultivector<T, Blade> S;
        S.precision = N.precision;
        InnerProductRev(S, N, false, N, true);
        const CDynamicMultivector<T, Blade> Ninv =
            N.IsNegligible(S.GetValueOrZero(0)) ? PseudoInverseBlade(N) : InverseBlade(N);
        CDynamicMultivector<T, Blade> P;
        P.precision = A.precision;
        // The operand order A | N matters, since the inner product is not symmetric in sign.
        InnerProduct(P, A, N);
        CDynamicMultivector<T, Blade> result;
        result.precision = A.precision;
        GeometricProduct(result, P, Ninv);
        return result;
    });
}

template <class T, class Blade>
CDynamicMultivector<T, Blade> Project(const CDynamicMultivector<T, Blade>& A, const CDynamicMultivector<T, Blade>& N)
{
    return Guarded("Project", 1012, "Error computing blade projection", [&] {
        const auto checkA = [&](int l) {
            for (const auto& [id, v] : A.coefficients)
                if (!A.IsNegligible(v) && (id == 0 || static_cast<int>(PopCount(id)) > l))
                    Fail("operator()", 1002, "A_k contains a component whose grade is not in [1, grade(N_l)]");
        };
        const int l = detail::SingleGrade(N, 976, "N_l must have components of only one grade");
        // A negligible or empty N projects everything to an empty result instead of failing.
        if (l < 0) {
            CDynamicMultivector<T, Blade> empty;
            empty.precision = A.precision;
            return empty;
        }
        checkA(l);
        return ProjectUnsafe(A, N);
    });
}

template <class T, class Blade>
CDynamicMultivector<T, Blade> Reject(const CDynamicMultivector<T, Blade>& A, const CDynamicMultivector<T, Blade>& N)
{
    return Guarded("Reject", 1148, "Error computing blade rejection", [&] {
        // Any check failure of Project surfaces here with the Reject frame appended after it.
        const CDynamicMultivector<T, Blade> P = Project(A, N);
        CDynamicMultivector<T, Blade> R(A);
        // Only P's significant entries are subtracted: an id absent from A is inserted as -p,
        // others are decremented, and exact cancellations remain stored as zeros.
        for (const auto& [id, p] : P.coefficients) {
            if (R.IsNegligible(p))
                continue;
            auto [it, inserted] = R.coefficients.try_emplace(id, Negate(p));
            if (!inserted)
                it->second = it->second - p;
        }
        return R;
    });
}

namespace detail {

// out[i] = Single(As[i], N); the first failure ends the loop and leaves the
// elements already assigned.
template <class Single, class T, class Blade>
void ForEachOperand(std::vector<CDynamicMultivector<T, Blade>>& out, const CDynamicMultivector<T, Blade>& N,
                    const std::vector<CDynamicMultivector<T, Blade>>& As, Single single)
{
    // Resizing first means that after a failure, the entries from the failing index on keep their
    // earlier contents or are default-constructed.
    out.resize(As.size());
    for (std::size_t i = 0; i < As.size(); ++i)
        out[i] = single(As[i], N);
}

} // namespace detail

template <class T, class Blade>
void Project(std::vector<CDynamicMultivector<T, Blade>>& out, const CDynamicMultivector<T, Blade>& N,
             const std::vector<CDynamicMultivector<T, Blade>>& As)
{
    Guarded("Project", 1046, "Error computing blade projection", [&] {
        detail::ForEachOperand(out, N, As, [](const auto& A, const auto& n) { return Project(A, n); });
    });
}

template <class T, class Blade>
void Reject(std::vector<CDynamicMultivector<T, Blade>>& out, const CDynamicMultivector<T, Blade>& N,
            const std::vector<CDynamicMultivector<T, Blade>>& As)
{
    Guarded("Reject", 1180, "Error computing blade rejection", [&] {
        // Rejection likewise checks every operand through Project before subtracting.
        detail::ForEachOperand(out, N, As, [](const auto& A, const auto& n) { return Reject(A, n); });
    });
}

} // namespace Kiv::GA
