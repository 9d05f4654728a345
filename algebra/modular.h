// Arithmetic modulo m of the integer build: the reduction into the
// half-open range around 0, the inverse of a value, and the reduction that
// the solvers use (CModularArithmetic).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "algebra/arith.h"

namespace Kiv {

// r = v % |m| (sign of v), lifted by |m| when negative and lowered by |m|
// when above |m| >> 1; -|m|/2 < r <= |m|/2. |m| must not be 0.
template <class T>
constexpr T ReduceHalfSpace(T v, T m)
{
    static_assert(IsIntegerCoefficient<T>, "modular reduction is for integer coefficients");
    const T am = m < 0 ? Negate(m) : m;
    T r = WrapRem(v, am);
    if (r < 0)
        r = r + am;
    if (r > (am >> 1))
        r = r - am;
    return r;
}

// The inverse of a modulo |m| as a half-space value, or 0 when a shares a
// factor with |m| (always 0 for |m| = 1). |m| must not be 0.
template <class T>
T ModularInverse(T a, T m)
{
    static_assert(IsIntegerCoefficient<T>, "modular inverse is for integer coefficients");
    const T x = ReduceHalfSpace(a, m);
    if (x == 0 || x == 1 || x == -1)
        return x;
    // Extended Euclid on the remainders r_i = m s_i - x t_i; s is not needed.
    T rPrev = m, r = x;
    T tPrev = 0, t = -1;
    for (;;) {
        const T quotient = WrapDiv(rPrev, r);
        const T rNext = rPrev - quotient * r;
        const T tNext = tPrev - quotient * t;
        if (rNext == 0)
            return 0;
        if (rNext == 1)
            return ReduceHalfSpace(Negate(tNext), m);
        if (rNext == -1)
            return ReduceHalfSpace(tNext, m);
        rPrev = std::exchange(r, rNext);
        tPrev = std::exchange(t, tNext);
    }
}

// Arithmetic modulo m. Reduce equals ReduceHalfSpace(v, m) for every v; for
// 1 <= |m| < 2^32 it replaces the division by a multiplication with a
// precomputed reciprocal (Barrett), which is what makes large eliminations
// affordable.
template <class T>
class CModularArithmetic {
    static_assert(IsIntegerCoefficient<T> && sizeof(T) == 8, "modular solvers are for 64-bit integers");

public:
    explicit CModularArithmetic(T m) : m(m), am(UnsignedMagnitude(m))
    {
        if (am == 0 || am >= (std::uint64_t(1) << 32))
            return; // the plain reduction, and every product reduced at once
        reciprocal = ~std::uint64_t(0) / am;
        low = static_cast<T>(am >> 1) - static_cast<T>(am) + 1;
        // shift = (-2^63 - low) mod |m|, see Reduce.
        const std::uint64_t bias = (std::uint64_t(1) << 63) % am;
        shift = (am - bias + static_cast<std::uint64_t>(-low) % am) % am;
        // Half-space values have magnitude at most h, a product of two at most
        // h^2; that many products fit beside a reduced value in 64 bits.
        const std::uint64_t h = am >> 1;
        const std::uint64_t room = std::uint64_t(std::numeric_limits<T>::max()) - h;
        deferrable = h == 0 ? room : std::max<std::uint64_t>(room / (h * h), 1);
    }

    T Reduce(T v) const
    {
        if (reciprocal == 0)
            return ReduceHalfSpace(v, m);
        // u = v + 2^63 is unsigned; (u mod |m|) + shift is congruent to
        // v - low, so once brought below |m| it plus low is the half-space value.
        const std::uint64_t u = static_cast<std::uint64_t>(v) ^ (std::uint64_t(1) << 63);
        // The estimated quotient is at most 1 short: r < 3 |m| with the shift.
        const auto estimate = static_cast<std::uint64_t>((static_cast<Wide>(u) * reciprocal) >> 64);
        auto r = static_cast<T>(u - estimate * am + shift);
        // Two conditional subtractions, written without branches: the
        // conditions are unpredictable.
        const T sam = static_cast<T>(am);
        r -= sam;
        r += sam & (r >> 63);
        r -= sam;
        r += sam & (r >> 63);
        return r + low;
    }

    bool Invert(T x, T& inverse) const
    {
        inverse = ModularInverse(x, m);
        return inverse != 0;
    }

    static std::uint64_t Magnitude(T v) { return UnsignedMagnitude(v); }

    std::uint64_t AbsoluteModulus() const { return am; }

    // 1: every product is reduced at once (the products may wrap, and the
    // reduction sees the wrapped value).
    std::uint64_t DeferrableProducts() const { return deferrable; }

private:
    __extension__ using Wide = unsigned __int128;

    T m;
    std::uint64_t am;
    std::uint64_t reciprocal = 0; // floor((2^64 - 1) / |m|); 0: use the division
    std::uint64_t shift = 0;
    T low = 0; // the smallest half-space value
    std::uint64_t deferrable = 1;
};

} // namespace Kiv
