// Taking blades apart and putting them together: factorization of a blade
// into vectors, join, meet, and factorization of a versor into a scale and
// vectors. Magnitudes are compared with exactly zero before dividing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "algebra/bits.h"
#include "algebra/blade_queries.h"
#include "algebra/involutions.h"
#include "algebra/multivector.h"
#include "algebra/products.h"

namespace Kiv::GA {

namespace detail {

// Sum over v's entries of ConjugateSign(id) v[id] w[id]; ids that w does not
// hold add nothing.
template <class T, class Blade>
T ConjugateDot(const CDynamicMultivector<T, Blade>& v, const CDynamicMultivector<T, Blade>& w)
{
    T sum = 0;
    for (const auto& [id, c] : v.coefficients) {
        const auto it = w.coefficients.find(id);
        if (it != w.coefficients.end())
            sum = sum + ApplySign(ConjugateSign<Blade>(id), c) * it->second;
    }
    return sum;
}

template <class T, class Blade>
CDynamicMultivector<T, Blade> UnitBlade(BladeId id, T precision)
{
    CDynamicMultivector<T, Blade> e;
    e.precision = precision;
    e.coefficients.emplace(id, T(1));
    return e;
}

// Pivot comparisons: |INT64_MIN| must count as the largest magnitude.
template <class T>
auto PivotMagnitude(T v)
{
    if constexpr (IsIntegerCoefficient<T>)
        return UnsignedMagnitude(v);
    else
        return std::fabs(v);
}

// Population count of A's first significant entry, 0 when it has none.
template <class T, class Blade>
int LeadingGrade(const CDynamicMultivector<T, Blade>& A)
{
    for (const auto& [id, v] : A.coefficients)
        if (!A.IsNegligible(v))
            return static_cast<int>(PopCount(id));
    return 0;
}

// A factor of the grade-g remainder R: the first significant e_l | R over
// the ids l of grade g - 1, or nothing when every probe is negligible.
template <class T, class Blade>
std::optional<CDynamicMultivector<T, Blade>> ProbeFactor(const CDynamicMultivector<T, Blade>& R, int g, T precision)
{
    CDynamicMultivector<T, Blade> el, v;
    el.precision = precision;
    v.precision = precision;
    for (BladeId l = 1; l < Blade::AlgebraDim; ++l) {
        if (static_cast<int>(PopCount(l)) != g - 1)
            continue;
        el.coefficients.clear();
        el.coefficients.emplace(l, T(1));
        InnerProduct(v, el, R);
        if (!Kiv::IsNegligible(SumOfSquares(v), precision))
            return v;
        v.coefficients.clear();
    }
    return std::nullopt;
}

// A vector x with x ^ R = 0, for a remainder too small for every probe:
// Gauss-Jordan reduction of the map x -> x ^ R, then the first free column.
template <class T, class Blade>
CDynamicMultivector<T, Blade> NullSpaceFactor(const CDynamicMultivector<T, Blade>& R, int g,
                                              const std::vector<CDynamicMultivector<T, Blade>>& basis, T precision)
{
    constexpr unsigned N = Blade::N;
    const auto significant = [&](T v) { return !Kiv::IsNegligible(v, precision); };

    std::vector<BladeId> rowIds;
    for (BladeId id = 1; id < Blade::AlgebraDim; ++id)
        if (static_cast<int>(PopCount(id)) == g + 1)
            rowIds.push_back(id);
    const std::size_t rows = rowIds.size();
    std::vector<T> M(rows * N, T(0));
    const auto at = [&](std::size_t i, unsigned j) -> T& { return M[i * N + j]; };

    CDynamicMultivector<T, Blade> column;
    column.precision = precision;
    for (unsigned j = 0; j < N; ++j) {
        OuterProduct(column, basis[j], R);
        for (const auto& [id, c] : column.coefficients) {
            const auto row = std::lower_bound(rowIds.begin(), rowIds.end(), id);
            if (row != rowIds.end() && *row == id)
                at(static_cast<std::size_t>(row - rowIds.begin()), j) = c;
        }
        column.coefficients.clear();
    }

    std::vector<std::optional<std::size_t>> pivotRow(N);
    std::size_t r = 0;
    for (unsigned c = 0; c < N && r < rows; ++c) {
        std::size_t p = r;
        for (std::size_t i = r + 1; i < rows; ++i)
            if (PivotMagnitude(at(i, c)) > PivotMagnitude(at(p, c)))
                p = i;
        // A zero pivot is free even under a negative precision: never divide by it.
        if (!significant(at(p, c)) || at(p, c) == T(0))
            continue;
        std::swap_ranges(&at(r, 0), &at(r, 0) + N, &at(p, 0));
        const T d = at(r, c);
        if constexpr (IsIntegerCoefficient<T>)
            at(r, c) = 1;
        else
            at(r, c) = at(r, c) / d;
        for (unsigned j = c + 1; j < N; ++j)
            at(r, j) = WrapDiv(at(r, j), d);
        for (std::size_t i = 0; i < rows; ++i) {
            const T f = at(i, c);
            if (i == r || !significant(f))
                continue;
            at(i, c) = 0;
            for (unsigned j = c + 1; j < N; ++j)
                at(i, j) = at(i, j) - at(r, j) * f;
        }
        pivotRow[c] = r;
        ++r;
    }

    const auto freeColumn = std::find(pivotRow.begin(), pivotRow.end(), std::nullopt);
    if (freeColumn == pivotRow.end())
        Fail("FactorizeBlade", 413, "Cannot factorize blade: no factor vector found");
    const auto Q = static_cast<unsigned>(freeColumn - pivotRow.begin());
    std::vector<T> x(N, T(0));
    x[Q] = 1;
    for (unsigned c = 0; c < N; ++c)
        if (pivotRow[c])
            x[c] = Negate(at(*pivotRow[c], Q));

    CDynamicMultivector<T, Blade> v;
    v.precision = precision;
    for (unsigned j = 0; j < N; ++j)
        if (significant(x[j]))
            v.coefficients.emplace(BladeId(1) << j, x[j]);
    if (!significant(SumOfSquares(v)))
        Fail("FactorizeBlade", 413, "Cannot factorize blade: no factor vector found");
    return v;
}

// The vector to peel v off with: v itself unless it is null, else the first
// basis vector along which v has a significant component.
template <class T, class Blade>
const CDynamicMultivector<T, Blade>& Partner(const CDynamicMultivector<T, Blade>& v,
                                             const std::vector<CDynamicMultivector<T, Blade>>& basis, T precision)
{
    if (!Kiv::IsNegligible(ConjugateDot(v, v), precision))
        return v;
    for (const auto& e : basis)
        if (!Kiv::IsNegligible(ConjugateDot(v, e), precision))
            return e;
    Fail("FactorizeBlade", 446, "Cannot factorize blade: factor has no non-null partner vector");
}

} // namespace detail

// k normalised vectors whose outer product, in order, is B / |B| (exactly so
// only when every coefficient survives the integer build's truncation).
template <class T, class Blade>
std::vector<CDynamicMultivector<T, Blade>> FactorizeBlade(const CDynamicMultivector<T, Blade>& B)
{
    return Guarded("FactorizeBlade", 481, "Error factorizing blade", [&] {
        const int k =
            detail::SingleGrade(B, 200, "All non-zero components of the blade must be of the same grade");
        if (k <= 0)
            Fail("FactorizeBlade", 208, "Blade must have grade >= 1");

        const T precision = B.precision;
        std::vector<CDynamicMultivector<T, Blade>> factors;
        factors.reserve(static_cast<std::size_t>(k));
        std::vector<CDynamicMultivector<T, Blade>> basis;
        for (unsigned j = 0; j < Blade::N; ++j)
            basis.push_back(detail::UnitBlade<T, Blade>(BladeId(1) << j, precision));

        CDynamicMultivector<T, Blade> R(B);
        for (int g = k; g > 1; --g) {
            auto probed = detail::ProbeFactor(R, g, precision);
            const CDynamicMultivector<T, Blade> v =
                probed ? *probed : detail::NullSpaceFactor(R, g, basis, precision);
            const CDynamicMultivector<T, Blade>& partner = detail::Partner(v, basis, precision);
            const T s2 = detail::ConjugateDot(v, partner);
            CDynamicMultivector<T, Blade> peeled;
            peeled.precision = precision;
            InnerProduct(peeled, partner, R);
            R = peeled / s2;
            factors.push_back(v / GetMagnitude(v));
        }
        const T m = GetMagnitude(R);
        if (m == T(0))
            Fail("FactorizeBlade", 471, "Remaining factor has zero magnitude after peeling off factors");
        factors.push_back(R / m);
        return factors;
    });
}

// The smallest blade holding A and B, normalised: the higher-grade operand
// extended by the other's factors that stick out of it.
template <class T, class Blade>
CDynamicMultivector<T, Blade> Join(const CDynamicMultivector<T, Blade>& A, const CDynamicMultivector<T, Blade>& B)
{
    return Guarded("Join", 624, "Error computing blade join", [&] {
        const int gA = detail::LeadingGrade(A);
        const int gB = detail::LeadingGrade(B);
        if (gA == 0 || gB == 0) {
            const CDynamicMultivector<T, Blade>& X = gA == 0 ? B : A;
            const T m = GetMagnitude(X);
            if (m == T(0))
                Fail("Join", 554, "Join result has zero magnitude");
            return X / m;
        }
        CDynamicMultivector<T, Blade> J(gA >= gB ? A : B);
        std::vector<CDynamicMultivector<T, Blade>> F = FactorizeBlade(gA >= gB ? B : A);
        CDynamicMultivector<T, Blade> wedge;
        wedge.precision = J.precision;
        for (;;) {
            T best = 0;
            std::size_t choice = F.size();
            for (std::size_t i = 0; i < F.size(); ++i) {
                OuterProduct(wedge, J, F[i]);
                const T sum = SumOfSquares(wedge);
                wedge.coefficients.clear();
                if (sum > best) {
                    best = sum;
                    choice = i;
                }
            }
            if (choice == F.size() || !(J.precision < best))
                break;
            OuterProduct(wedge, J, F[choice] / GetMagnitude(F[choice]));
            J.coefficients.swap(wedge.coefficients);
            wedge.coefficients.clear();
            F.erase(F.begin() + static_cast<std::ptrdiff_t>(choice));
        }
        const T m = GetMagnitude(J);
        if (m == T(0))
            Fail("Join", 605, "Join result has zero magnitude");
        return J / m;
    });
}

// The largest blade inside A and B: the dual of the join of the duals.
template <class T, class Blade>
CDynamicMultivector<T, Blade> Meet(const CDynamicMultivector<T, Blade>& A, const CDynamicMultivector<T, Blade>& B)
{
    return Guarded("Meet", 682, "Error computing blade meet", [&] {
        CDynamicMultivector<T, Blade> dA, dB, D;
        GetDual(dA, A);
        GetDual(dB, B);
        GetDual(D, Join(dA, dB));
        const T m = GetMagnitude(D);
        if (m == T(0))
            Fail("Meet", 675, "Meet result has zero magnitude");
        return D / m;
    });
}

// (scale, factors) with V = scale times the factors in reverse order: each
// pass divides the top grade's factor off on the right. A true versor ends
// within N passes in exact arithmetic; rounding can take several more, and
// a non-versor need never end, so 8 N passes is the bound.
template <class T, class Blade>
std::pair<CDynamicMultivector<T, Blade>, std::vector<CDynamicMultivector<T, Blade>>>
FactorizeVersor(const CDynamicMultivector<T, Blade>& V)
{
    return Guarded("FactorizeVersor", 806, "Error factorizing versor", [&] {
        constexpr unsigned maxPasses = 8 * Blade::N;
        CDynamicMultivector<T, Blade> W(V);
        std::vector<CDynamicMultivector<T, Blade>> factors;
        for (unsigned pass = 0;; ++pass) {
            int g = 0;
            for (const auto& [id, v] : W.coefficients)
                if (id != 0 && !W.IsNegligible(v))
                    g = std::max(g, static_cast<int>(PopCount(id)));
            if (g == 0)
                break;
            if (pass == maxPasses)
                Fail("FactorizeVersor", 781, "Multivector is not a versor: factorization does not end");
            const auto F = FactorizeBlade(GetGradeProjection(W, g));
            const auto nonNull = std::find_if(F.begin(), F.end(), [](const CDynamicMultivector<T, Blade>& f) {
                return !f.IsNegligible(detail::ConjugateDot(f, f));
            });
            const CDynamicMultivector<T, Blade>& f = nonNull != F.end() ? *nonNull : F.front();
            const T m = GetMagnitude(f);
            if (m == T(0))
                Fail("FactorizeVersor", 790, "Versor factor has zero magnitude");
            factors.push_back(f / m);
            CDynamicMultivector<T, Blade> next;
            next.precision = W.precision;
            GeometricProduct(next, W, factors.back());
            W = next;
        }
        CDynamicMultivector<T, Blade> scale = GetGradeProjection(W, 0);
        if (scale.IsNegligible(scale.GetValueOrZero(0)))
            scale = detail::UnitBlade<T, Blade>(0, W.precision);
        return std::pair{scale, factors};
    });
}

} // namespace Kiv::GA
