// Bodies of the element-wise functions: each walks the coefficient maps of
// its operands itself (`grades` is the library's GetGrades, registered
// directly). Integer sums and products wrap; b's precision is never read.
#pragma once

#include <cmath>
#include <stdexcept>
#include <vector>

#include "algebra/blade.h"
#include "algebra/blade_mask.h"
#include "algebra/involutions.h"
#include "algebra/modular.h"
#include "python/boundary.h"

namespace Kiv::Module {

// a + b or a - b: starts as a copy of a, so a's precision decides both which
// of b's coefficients enter and what is pruned.
template <bool Subtract>
MV AddOrSubtract(const MV& a, const MV& b)
{
    MV result(a);
    for (const auto& [id, v] : b.coefficients) {
        if (result.IsNegligible(v))
            continue;
        const auto [it, inserted] = result.coefficients.try_emplace(id, Subtract ? Negate(v) : v);
        if (!inserted)
            it->second = Subtract ? it->second - v : it->second + v;
    }
    result.Prune();
    return result;
}

// Not pruned: the result stores exactly a's blade ids, zeros included.
inline MV Neg(const MV& a)
{
    MV result;
    for (const auto& [id, v] : a.coefficients)
        result.coefficients.emplace_hint(result.coefficients.end(), id, Negate(v));
    return result;
}

inline MV Scale(const MV& a, T s)
{
    MV result;
    for (const auto& [id, v] : a.coefficients)
        result.coefficients.emplace_hint(result.coefficients.end(), id, v * s);
    result.Prune();
    return result;
}

inline T Scalar(const MV& a) { return a.GetValueOrZero(0); }

// Blade id XOR pseudoscalar, no sign: an involution on ids, unlike the dual.
inline MV Complement(const MV& a)
{
    MV result;
    result.precision = a.precision;
    for (const auto& [id, v] : a.coefficients)
        result.coefficients.emplace(id ^ Blade::PseudoscalarId, v);
    result.Prune();
    return result;
}

inline T MagnitudeSq(const MV& a) { return GA::SumOfSquares(a); }

// The integer build truncates the root to an integer; a sum of squares that
// wrapped negative has no root, so it is reported instead.
inline double Magnitude(const MV& a)
{
    const T sum = MagnitudeSq(a);
    if constexpr (IsIntegerCoefficient<T>) {
        if (sum < 0)
            throw std::overflow_error("magnitude: the sum of squared coefficients exceeds the 64-bit range");
        return static_cast<double>(static_cast<T>(std::sqrt(static_cast<double>(sum))));
    } else {
        return std::sqrt(sum);
    }
}

// True when every significant coefficient (a's precision) satisfies `keep`.
template <class Predicate>
bool AllSignificant(const MV& a, Predicate keep)
{
    for (const auto& [id, v] : a.coefficients)
        if (!a.IsNegligible(v) && !keep(id))
            return false;
    return true;
}

inline bool IsZero(const MV& a)
{
    return AllSignificant(a, [](GA::BladeId) { return false; });
}

inline bool IsScalar(const MV& a)
{
    return AllSignificant(a, [](GA::BladeId id) { return id == 0; });
}

// Counts all 32 bits of the id, so any grade above N is simply never met.
inline bool IsGrade(const MV& a, unsigned grade)
{
    return AllSignificant(a, [grade](GA::BladeId id) { return PopCount(id) == grade; });
}

// Scalar part of a b: only blades stored in both meet at the scalar, each
// with the square of its basis blade, the reverse sign over the N low bits.
inline T ScalarProduct(const MV& a, const MV& b)
{
    T s = 0;
    for (const auto& [id, x] : a.coefficients) {
        const auto it = b.coefficients.find(id);
        if (it == b.coefficients.end())
            continue;
        const T t = x * it->second;
        s = GA::ReverseSign(id & Blade::PseudoscalarId) < 0 ? s - t : s + t;
    }
    return s;
}

// a's blades with b's coefficients; a's values never reach the result.
inline MV ProjectTo(const MV& a, const MV& b)
{
    MV result(a);
    for (auto& [id, v] : result.coefficients)
        v = b.GetValueOrZero(id);
    result.Prune();
    return result;
}

// The stored ids in ascending order, read off a mask; with only_nonzero,
// those whose coefficient is significant (a's precision).
inline std::vector<GA::BladeId> BladeMask(const MV& a, bool only_nonzero)
{
    for (const auto& entry : a.coefficients)
        CheckBladeId(entry.first);
    GA::CBladeMask<Blade> mask;
    for (const auto& [id, v] : a.coefficients)
        if (!only_nonzero || !a.IsNegligible(v))
            mask.Add(id);
    return GA::MaskIds(mask);
}

#if KIV_INTEGER_BUILD
inline MV Reduce(const MV& a, unsigned mod)
{
    CheckModulus(mod);
    const T m = static_cast<T>(mod);
    MV result(a);
    for (auto& [id, v] : result.coefficients)
        v = ReduceHalfSpace(v, m);
    result.Prune();
    return result;
}
#endif

} // namespace Kiv::Module
