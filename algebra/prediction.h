// Blade-set predictions: which blades a product of A with blades of X can
// reach, without multiplying a coefficient. Every working set is a blade
// mask in automatic storage; the id forms allocate only their result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "algebra/blade.h"
#include "algebra/blade_mask.h"
#include "algebra/multivector.h"

namespace Kiv::GA {

namespace detail {

// The step works a word of the mask at a time. Word w holds the ids
// 32 w + b; for a = 32 hi + lo, a ^ (32 w + b) = 32 (w ^ hi) + (b ^ lo), so
// the admitted members of word w land, permuted within the word, in word
// w ^ hi. kBitClear[k] holds the bit positions b whose bit k is 0.
constexpr std::uint32_t kBitClear[5] = {0x55555555u, 0x33333333u, 0x0F0F0F0Fu, 0x00FF00FFu, 0x0000FFFFu};

// The word with bit b moved to bit b ^ lo (lo below 32): one exchange of
// neighbouring bit groups per set bit of lo.
constexpr std::uint32_t XorBitPositions(std::uint32_t word, unsigned lo)
{
    for (unsigned k = 0; k < 5; ++k)
        if (lo >> k & 1u) {
            const unsigned shift = 1u << k;
            word = ((word & kBitClear[k]) << shift) | ((word >> shift) & kBitClear[k]);
        }
    return word;
}

// The bit positions b (below 32) that hold every bit of `set` and no bit of
// `clear`.
constexpr std::uint32_t PositionsWith(unsigned set, unsigned clear)
{
    std::uint32_t bits = ~std::uint32_t(0);
    for (unsigned k = 0; k < 5; ++k) {
        if (set >> k & 1u)
            bits &= ~kBitClear[k];
        if (clear >> k & 1u)
            bits &= kBitClear[k];
    }
    return bits;
}

// Bit b of AdmittedPositions<Rule>(a, w) is set when Rule admits (a, 32 w + b).
template <class Rule>
struct WordRule;

template <>
struct WordRule<GeometricRule> {
    static constexpr std::uint32_t AdmittedPositions(BladeId, std::size_t) { return ~std::uint32_t(0); }
};

template <>
struct WordRule<OuterRule> {
    static constexpr std::uint32_t AdmittedPositions(BladeId a, std::size_t w)
    {
        return (w & (a / 32)) == 0 ? PositionsWith(0, a % 32) : 0;
    }
};

// a != 0, s != 0, and s contains a or lies inside it.
template <>
struct WordRule<InnerRule> {
    static constexpr std::uint32_t AdmittedPositions(BladeId a, std::size_t w)
    {
        if (a == 0)
            return 0;
        const std::size_t hi = a / 32;
        const unsigned lo = a % 32;
        std::uint32_t bits = 0;
        if ((w & hi) == hi) // s contains a
            bits |= PositionsWith(lo, 0);
        if ((w & ~hi) == 0) // s lies inside a
            bits |= PositionsWith(0, ~lo & 31u);
        return w == 0 ? bits & ~std::uint32_t(1) : bits;
    }
};

// acc gains a ^ s for every a of A and s of S that the rule admits.
template <class Rule, class Blade>
void UnitePredictionStep(CBladeMask<Blade>& acc, const CBladeMask<Blade>& A, const CBladeMask<Blade>& S)
{
    for (const auto [a, i] : A) {
        const std::size_t hi = a / 32;
        const unsigned lo = a % 32;
        for (std::size_t w = 0; w < CBladeMask<Blade>::W; ++w) {
            const std::uint32_t admitted = S.words[w] & WordRule<Rule>::AdmittedPositions(a, w);
            if (admitted != 0)
                acc.words[w ^ hi] |= XorBitPositions(admitted, lo);
        }
    }
}

// One pass: step(X). Closure: the union of step(X), step(step(X)), ...; the
// step is applied to the whole accumulated set until it stops growing. X
// itself is not put in; out must be another object than X.
template <class Rule, class Blade>
void PredictBladeMask(CBladeMask<Blade>& out, const CBladeMask<Blade>& A, const CBladeMask<Blade>& X, bool complete)
{
    out = CBladeMask<Blade>();
    UnitePredictionStep<Rule>(out, A, X);
    if (!complete)
        return;
    CBladeMask<Blade> prev;
    while (out != prev) {
        prev = out;
        const CBladeMask<Blade> cur = out;
        UnitePredictionStep<Rule>(out, A, cur);
    }
}

// Every stored key counts, whatever its coefficient.
template <class T, class Blade>
CBladeMask<Blade> StoredBlades(const CDynamicMultivector<T, Blade>& A)
{
    CBladeMask<Blade> mask;
    for (const auto& entry : A.coefficients)
        mask.Add(entry.first);
    return mask;
}

} // namespace detail

// The six predictions. left_to_right names A∘X or X∘A for the callers; every
// rule is symmetric and a ^ x = x ^ a, so it does not change the result.
#define KIV_PREDICTIONS(Kind, Rule)                                                                            \
    template <class T, class Blade>                                                                            \
    void EvalProductBladeMask_##Kind(CBladeMask<Blade>& out, const CDynamicMultivector<T, Blade>& A,          \
                                     const CBladeMask<Blade>& X, bool /*left_to_right*/, bool complete)       \
    {                                                                                                          \
        detail::PredictBladeMask<Rule>(out, detail::StoredBlades(A), X, complete);                             \
    }                                                                                                          \
    template <class Blade>                                                                                     \
    std::vector<BladeId> EvalProductBladeMaskIds_##Kind(const std::vector<BladeId>& a_ids,                     \
                                                        const std::vector<BladeId>& col_ids,                   \
                                                        bool /*left_to_right*/, bool complete)                 \
    {                                                                                                          \
        CBladeMask<Blade> out;                                                                                 \
        detail::PredictBladeMask<Rule>(out, ToBladeMask<Blade>(a_ids), ToBladeMask<Blade>(col_ids), complete); \
        return MaskIds(out);                                                                                   \
    }

KIV_PREDICTIONS(GP, GeometricRule)
KIV_PREDICTIONS(IP, InnerRule)
KIV_PREDICTIONS(OP, OuterRule)

#undef KIV_PREDICTIONS

} // namespace Kiv::GA
