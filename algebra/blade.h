// Arithmetic of basis blades: grade, the reordering sign of e_a e_b, the
// reverse and conjugate signs, and the admission rules of the three products.
// Every basis vector squares to +1, so no product carries a metric factor.
#pragma once

#include <cstdint>

#include "algebra/bits.h"

namespace Kiv::GA {

// Bit k set: the basis vector e_(k+1) is a factor of the blade.
using BladeId = std::uint32_t;

// An algebra configuration: dimension N, S basis vectors of negative square.
template <unsigned N_, unsigned S_>
struct CBlade {
    static constexpr unsigned N = N_;
    static constexpr unsigned S = S_;
    static constexpr BladeId AlgebraDim = BladeId(1) << N;
    static constexpr BladeId PseudoscalarId = AlgebraDim - 1;
    static_assert(N >= 1 && N <= 16, "blade ids are 32-bit masks of at most 16 vectors here");
};

template <class Blade>
constexpr unsigned GetGrade(BladeId id)
{
    return PopCount(id & Blade::PseudoscalarId);
}

// Bit j of the result is the parity of the bits of a above bit j.
template <class Blade>
constexpr BladeId SuffixParity(BladeId a)
{
    BladeId p = 0;
    for (unsigned k = 1; k < Blade::N; ++k)
        p ^= (a >> k) & ((BladeId(1) << (Blade::N - k)) - 1);
    return p;
}

// 1 when e_a e_b = -e_(a^b), else 0.
template <class Blade>
constexpr unsigned ReorderParity(BladeId a, BladeId b)
{
    return Parity(SuffixParity<Blade>(a) & b);
}

template <class Blade>
constexpr int ReorderSign(BladeId a, BladeId b)
{
    return ReorderParity<Blade>(a, b) ? -1 : 1;
}

// -1 for grades 2 and 3 modulo 4. Takes the grade of the whole id.
constexpr int ReverseSign(BladeId id)
{
    return (PopCount(id) >> 1) & 1 ? -1 : 1;
}

// Number of basis vectors of negative square in a blade: none while S = 0.
template <class Blade>
constexpr unsigned NegativeSquareCount(BladeId)
{
    static_assert(Blade::S == 0, "only Euclidean signatures are built");
    return 0;
}

// 1 when the conjugate sign of the blade is -1, else 0.
template <class Blade>
constexpr unsigned ConjugateParity(BladeId id)
{
    return ((GetGrade<Blade>(id) >> 1) ^ NegativeSquareCount<Blade>(id)) & 1u;
}

template <class Blade>
constexpr int ConjugateSign(BladeId id)
{
    return ConjugateParity<Blade>(id) ? -1 : 1;
}

// The admission rules: which pairs of blades a product keeps.
struct GeometricRule {
    static constexpr bool Admits(BladeId, BladeId) { return true; }
};
struct OuterRule {
    static constexpr bool Admits(BladeId a, BladeId b) { return (a & b) == 0; }
};
struct InnerRule {
    static constexpr bool Admits(BladeId a, BladeId b)
    {
        const BladeId c = a & b;
        return a != 0 && b != 0 && (c == a || c == b);
    }
};

// The product of the basis blades a (left) and b under a rule: whether the
// rule admits the pair, the product blade and the reordering sign.
struct BladeProduct {
    bool admitted;
    BladeId id;
    int sign;
};

template <class Rule, class Blade>
constexpr BladeProduct ProductOfBlades(BladeId a, BladeId b)
{
    if (!Rule::Admits(a, b))
        return {false, 0, 1};
    return {true, a ^ b, ReorderSign<Blade>(a, b)};
}

template <class Blade>
constexpr BladeProduct BladeInnerProduct(BladeId a, BladeId b)
{
    return ProductOfBlades<InnerRule, Blade>(a, b);
}

// The involution signs as policies of the involution kernels.
template <class Blade>
struct ReverseInvolution {
    static constexpr int Sign(BladeId id) { return ReverseSign(id); }
};
template <class Blade>
struct ConjugateInvolution {
    static constexpr int Sign(BladeId id) { return ConjugateSign<Blade>(id); }
};

} // namespace Kiv::GA
