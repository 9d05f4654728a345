// Coefficient arithmetic that differs between integer and double builds.
// Integer sums and products wrap (every target is built with -fwrapv); the
// helpers here cover what -fwrapv does not: division and remainder by -1 of
// the most negative value, and magnitudes of it.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace Kiv {

template <class T>
constexpr bool IsIntegerCoefficient = std::is_integral_v<T>;

// Negation that wraps for integers and flips the sign bit for doubles
// (so 0.0 becomes -0.0).
template <class T>
constexpr T Negate(T v)
{
    return -v;
}

// Applies a sign of +1 or -1 by negation.
template <class T>
constexpr T ApplySign(int sign, T v)
{
    return sign < 0 ? Negate(v) : v;
}

// Truncating division; INT64_MIN / -1 wraps to INT64_MIN instead of trapping.
// The divisor must be non-zero for integers.
template <class T>
constexpr T WrapDiv(T a, T b)
{
    if constexpr (IsIntegerCoefficient<T>) {
        if (b == -1)
            return Negate(a);
    }
    return a / b;
}

// Remainder of truncating division (sign of the dividend); x % -1 is 0.
template <class T>
constexpr T WrapRem(T a, T b)
{
    if (b == -1)
        return 0;
    return a % b;
}

// |v| as an unsigned 64-bit value, so |INT64_MIN| is 2^63.
template <class T>
constexpr std::uint64_t UnsignedMagnitude(T v)
{
    const auto u = static_cast<std::uint64_t>(v);
    return v < 0 ? ~u + 1 : u;
}

} // namespace Kiv
