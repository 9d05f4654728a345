// The product kernels: one loop per row of the involution table, with the
// product kind as an admission rule. Results are written into a caller's
// multivector whose precision is the threshold of every term test.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "algebra/blade.h"
#include "algebra/modular.h"
#include "algebra/multivector.h"

namespace Kiv::GA {

namespace detail {

template <class T, class Blade>
void ZeroCoefficients(CDynamicMultivector<T, Blade>& R)
{
    for (auto& entry : R.coefficients)
        entry.second = 0;
}

// Drops a term negligible with respect to p (R's precision), else adds it
// into R[id], inserting when absent.
template <class T, class Blade>
void AccumulateTerm(CDynamicMultivector<T, Blade>& R, T p, BladeId id, T t)
{
    if (IsNegligible(t, p))
        return;
    auto [it, inserted] = R.coefficients.try_emplace(id, t);
    if (!inserted)
        it->second = it->second + t;
}

// From this many outer entries on, the operand of the inner loop is copied
// out of its map once, so that the inner loops step through contiguous
// storage instead of the tree; a smaller product is not worth the copy.
constexpr std::size_t kFlatInnerFrom = 8;

// Calls loops(entries) with I's entries in ascending order: I's own map, or
// a contiguous copy of it when the outer loop has outerCount entries or more.
template <class T, class Blade, class Loops>
void WithInnerEntries(const CDynamicMultivector<T, Blade>& I, std::size_t outerCount, Loops&& loops)
{
    if (outerCount < kFlatInnerFrom) {
        loops(I.coefficients);
        return;
    }
    const std::vector<std::pair<BladeId, T>> flat(I.coefficients.begin(), I.coefficients.end());
    loops(flat);
}

// For each entry (o, vo) of the outer operand in ascending order: w =
// weigh(o, vo), formed once per outer entry, then term(o, w, i, vi) for each
// entry (i, vi) of the inner operand in ascending order.
template <class T, class Blade, class Weigh, class Term>
void ForEachPair(const CDynamicMultivector<T, Blade>& outer, const CDynamicMultivector<T, Blade>& inner, Weigh weigh,
                 Term term)
{
    WithInnerEntries(inner, outer.coefficients.size(), [&](const auto& entries) {
        for (const auto& [o, vo] : outer.coefficients) {
            const T w = weigh(o, vo);
            for (const auto& [i, vi] : entries)
                term(o, w, i, vi);
        }
    });
}

// The term of the pair of blades l (left factor, coefficient vl) and r into R.
template <class Rule, class T, class Blade>
auto LeftFirstTerm(CDynamicMultivector<T, Blade>& R, T p)
{
    return [&R, p](BladeId l, T vl, BladeId r, T vr) {
        if (Rule::Admits(l, r))
            AccumulateTerm(R, p, l ^ r, ApplySign(ReorderSign<Blade>(l, r), vl) * vr);
    };
}

template <class T>
T Unweighed(BladeId, T v)
{
    return v;
}

template <class Rule, class T, class Blade>
void Product(CDynamicMultivector<T, Blade>& R, const CDynamicMultivector<T, Blade>& A,
             const CDynamicMultivector<T, Blade>& B)
{
    ZeroCoefficients(R);
    ForEachPair(A, B, Unweighed<T>, LeftFirstTerm<Rule>(R, R.precision));
}

// Product of sigma(A) (when flagA) and sigma(B) (when flagB); the loop runs
// over the flagged operand so its sign is formed once per outer entry.
template <class Rule, class Involution, class T, class Blade>
void InvolutionProduct(CDynamicMultivector<T, Blade>& R, const CDynamicMultivector<T, Blade>& A, bool flagA,
                       const CDynamicMultivector<T, Blade>& B, bool flagB)
{
    if (!flagA && !flagB) {
        Product<Rule>(R, A, B);
        return;
    }
    ZeroCoefficients(R);
    if (A.coefficients.empty() || B.coefficients.empty())
        return;
    const T p = R.precision;
    const auto sigma = [](BladeId id, T v) { return ApplySign(Involution::Sign(id), v); };
    if (flagA && !flagB) {
        ForEachPair(A, B, sigma, LeftFirstTerm<Rule>(R, p));
    } else if (!flagA && flagB) {
        // The outer entries are the right factors.
        ForEachPair(B, A, sigma, [&](BladeId b, T sb, BladeId a, T va) {
            if (Rule::Admits(a, b))
                AccumulateTerm(R, p, a ^ b, ApplySign(ReorderSign<Blade>(a, b), va) * sb);
        });
    } else {
        // sigma(A) sigma(B) = sigma(B A): form B A, then apply sigma.
        ForEachPair(B, A, Unweighed<T>, LeftFirstTerm<Rule>(R, p));
        for (auto& [r, vr] : R.coefficients)
            vr = ApplySign(Involution::Sign(r), vr);
    }
}

} // namespace detail

template <class T, class Blade>
void GeometricProduct(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A,
                      const CDynamicMultivector<T, Blade>& B)
{
    detail::Product<GeometricRule>(result, A, B);
}

template <class T, class Blade>
void InnerProduct(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A,
                  const CDynamicMultivector<T, Blade>& B)
{
    detail::Product<InnerRule>(result, A, B);
}

template <class T, class Blade>
void OuterProduct(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A,
                  const CDynamicMultivector<T, Blade>& B)
{
    detail::Product<OuterRule>(result, A, B);
}

#define KIV_INVOLUTION_KERNEL(Name, Rule, Involution)                                                        \
    template <class T, class Blade>                                                                          \
    void Name(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A, bool flagA,     \
              const CDynamicMultivector<T, Blade>& B, bool flagB)                                            \
    {                                                                                                        \
        detail::InvolutionProduct<Rule, Involution<Blade>>(result, A, flagA, B, flagB);                      \
    }

KIV_INVOLUTION_KERNEL(GeometricProductRev, GeometricRule, ReverseInvolution)
KIV_INVOLUTION_KERNEL(InnerProductRev, InnerRule, ReverseInvolution)
KIV_INVOLUTION_KERNEL(OuterProductRev, OuterRule, ReverseInvolution)
KIV_INVOLUTION_KERNEL(GeometricProductConj, GeometricRule, ConjugateInvolution)
KIV_INVOLUTION_KERNEL(InnerProductConj, InnerRule, ConjugateInvolution)
KIV_INVOLUTION_KERNEL(OuterProductConj, OuterRule, ConjugateInvolution)

#undef KIV_INVOLUTION_KERNEL

// Geometric product with every term and partial sum reduced into the half
// space of m1 and m2 (integer build). Both moduli must be non-zero. Each
// reduction is ReduceHalfSpace's, computed without a division where the
// modulus allows (CModularArithmetic).
template <class T, class Blade>
void GeometricProductMod(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A,
                         const CDynamicMultivector<T, Blade>& B, const T& m1, const T& m2)
{
    const CModularArithmetic<T> hs1(m1), hs2(m2);
    detail::ZeroCoefficients(result);
    const T p = result.precision;
    detail::ForEachPair(A, B, detail::Unweighed<T>, [&](BladeId a, T va, BladeId b, T vb) {
        const T u = hs1.Reduce(ApplySign(ReorderSign<Blade>(a, b), va));
        const T t = hs2.Reduce(hs1.Reduce(u * vb));
        if (IsNegligible(t, p))
            return;
        auto [it, inserted] = result.coefficients.try_emplace(a ^ b, t);
        if (!inserted)
            it->second = hs2.Reduce(it->second + t);
    });
}

} // namespace Kiv::GA
