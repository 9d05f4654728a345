// Modular reduction of the integer build into the half-open range around 0.
#pragma once

#include "arith.h"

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

} // namespace Kiv
