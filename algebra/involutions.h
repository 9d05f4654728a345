// Blade-by-blade reworkings of a multivector: reverse, Clifford conjugate,
// grade projection, the list of grades, the two duals and the versor
// product. None of them prunes; stored zeros travel along, and only
// GetGrades looks at a precision.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "algebra/bits.h"
#include "algebra/blade.h"
#include "algebra/multivector.h"
#include "algebra/products.h"

namespace Kiv::GA {

template <class T, class Blade>
CDynamicMultivector<T, Blade> GetReverse(const CDynamicMultivector<T, Blade>& A)
{
    return Guarded("GetReverse", 355, "Error reversing multivector", [&] {
        CDynamicMultivector<T, Blade> result(A);
        for (auto& [id, v] : result.coefficients)
            v = ApplySign(ReverseSign(id), v);
        return result;
    });
}

template <class T, class Blade>
CDynamicMultivector<T, Blade> GetConjugate(const CDynamicMultivector<T, Blade>& A)
{
    return Guarded("GetConjugate", 389, "Error conjugating multivector", [&] {
        CDynamicMultivector<T, Blade> result(A);
        for (auto& [id, v] : result.coefficients)
            v = ApplySign(ConjugateSign<Blade>(id), v);
        return result;
    });
}

// The entries of grade k, negligible ones included; a k outside 0..N
// selects nothing.
template <class T, class Blade>
CDynamicMultivector<T, Blade> GetGradeProjection(const CDynamicMultivector<T, Blade>& A, std::int32_t k)
{
    return Guarded("GetGradeProjection", 629, "Error getting grade projection", [&] {
        CDynamicMultivector<T, Blade> result;
        result.precision = A.precision;
        for (const auto& [id, v] : A.coefficients)
            if (static_cast<std::int32_t>(PopCount(id)) == k)
                result.coefficients.emplace_hint(result.coefficients.end(), id, v);
        return result;
    });
}

// The grades of A's significant entries, ascending, each once.
template <class T, class Blade>
std::vector<std::uint32_t> GetGrades(const CDynamicMultivector<T, Blade>& A)
{
    std::vector<std::uint32_t> grades;
    for (const auto& [id, v] : A.coefficients)
        if (!A.IsNegligible(v))
            grades.push_back(static_cast<std::uint32_t>(PopCount(id)));
    std::sort(grades.begin(), grades.end());
    grades.erase(std::unique(grades.begin(), grades.end()), grades.end());
    return grades;
}

// V B reverse(V), not normalised and not pruned; result keeps its precision.
template <class T, class Blade>
void VersorProduct(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& V,
                   const CDynamicMultivector<T, Blade>& B)
{
    Guarded("VersorProduct", 290, "Error calculating versor product", [&] {
        CDynamicMultivector<T, Blade> VB;
        VB.precision = V.precision;
        GeometricProduct(VB, V, B);
        GeometricProductRev(result, VB, false, V, true);
    });
}

namespace detail {

// result = the entries of A moved to their complementary blades, each with
// sign(id) applied; result takes A's precision.
template <class T, class Blade, class Sign>
void MoveToComplement(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A, Sign sign)
{
    result.precision = A.precision;
    result.coefficients.clear();
    for (const auto& [id, c] : A.coefficients)
        result.coefficients[id ^ Blade::PseudoscalarId] = ApplySign(sign(id), c);
}

} // namespace detail

// A I^-1. Where I I = -1, I^-1 = -I and the term of id is -ReorderSign(id, I)
// times its coefficient.
template <class T, class Blade>
void GetDual(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A)
{
    // Every basis vector squares to +1, so I I is the reordering sign of I with itself.
    static_assert(ReorderSign<Blade>(Blade::PseudoscalarId, Blade::PseudoscalarId) == -1,
                  "GetDual takes I^-1 = -I, which needs a configuration with I I = -1");
    detail::MoveToComplement(result, A, [](BladeId id) { return -ReorderSign<Blade>(id, Blade::PseudoscalarId); });
}

// I A.
template <class T, class Blade>
void GetLeftDual(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A)
{
    detail::MoveToComplement(result, A, [](BladeId id) { return ReorderSign<Blade>(Blade::PseudoscalarId, id); });
}

} // namespace Kiv::GA
