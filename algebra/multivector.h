// The sparse multivector: a precision and an ordered map from blade id to
// coefficient, with its zero test, pruning, division by a scalar and
// magnitude.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <type_traits>

#include "algebra/arith.h"
#include "algebra/blade.h"
#include "algebra/error.h"

namespace Kiv {

// Default precision of the zero test: 0 for integers, 1e-12 for doubles.
template <class T>
constexpr T DefaultPrecision()
{
    if constexpr (IsIntegerCoefficient<T>)
        return 0;
    else
        return 1e-12;
}

template <class T>
class CValuePrecision {
public:
    T precision = DefaultPrecision<T>();
};

// v is negligible with respect to precision p when -p <= v <= p; NaN is not.
// The test never branches on v: the product kernels apply it to terms of
// random sign, where a branch on the sign would be mispredicted half the
// time.
template <class T>
inline bool IsNegligible(T v, T p)
{
    if constexpr (IsIntegerCoefficient<T>) {
        using U = std::make_unsigned_t<T>;
        // Only the most negative p passes its own bounds (its negation wraps).
        if (p < 0)
            return Negate(p) <= v && v <= p;
        // v in [-p, p] exactly when v + p, taken modulo 2^64, lies in [0, 2p].
        return static_cast<U>(static_cast<U>(v) + static_cast<U>(p)) <= static_cast<U>(U(2) * static_cast<U>(p));
    } else {
        // |v| <= p equals -p <= v <= p for every v and p, NaN and -0.0 included.
        return std::fabs(v) <= p;
    }
}

namespace GA {

template <class T, class Blade>
class CDynamicMultivector : public CValuePrecision<T> {
public:
    using value_type = T;
    using blade_type = Blade;

    std::map<BladeId, T> coefficients;

    CDynamicMultivector() = default;
    // Declared so that no move constructor exists: transfers copy.
    CDynamicMultivector(const CDynamicMultivector& other)
        : CValuePrecision<T>(other), coefficients(other.coefficients) {}
    CDynamicMultivector& operator=(const CDynamicMultivector&) = default;

    T& operator[](BladeId id) { return coefficients[id]; }

    bool IsNegligible(T v) const { return Kiv::IsNegligible(v, this->precision); }

    // Erases every negligible entry.
    void Prune()
    {
        for (auto it = coefficients.begin(); it != coefficients.end();) {
            if (IsNegligible(it->second))
                it = coefficients.erase(it);
            else
                ++it;
        }
    }

    T GetValue(BladeId id) const
    {
        const auto it = coefficients.find(id);
        if (it == coefficients.end())
            Fail("GetValue", 266, "Invalid blade index");
        return it->second;
    }

    // The stored coefficient, or 0 where none is stored; never inserts.
    T GetValueOrZero(BladeId id) const
    {
        const auto it = coefficients.find(id);
        return it == coefficients.end() ? T(0) : it->second;
    }
};

// A with every coefficient divided by s; zero quotients stay stored.
template <class T, class Blade>
CDynamicMultivector<T, Blade> operator/(const CDynamicMultivector<T, Blade>& A, const T& s)
{
    return Guarded("operator/", 1255, "Error evaluating division of multivector by scalar", [&] {
        if constexpr (IsIntegerCoefficient<T>) {
            if (s == 0)
                Fail("operator/", 1248, "Division by zero");
        }
        CDynamicMultivector<T, Blade> result(A);
        for (auto& [id, v] : result.coefficients)
            v = WrapDiv(v, s);
        return result;
    });
}

// Sum of v * v over every stored coefficient, no precision test; integer
// sums wrap like every other sum.
template <class T, class Blade>
T SumOfSquares(const CDynamicMultivector<T, Blade>& A)
{
    T sum = 0;
    for (const auto& [id, v] : A.coefficients)
        sum = sum + v * v;
    return sum;
}

// Square root of the sum of squares; a wrapped negative integer sum has no
// root.
template <class T, class Blade>
T GetMagnitude(const CDynamicMultivector<T, Blade>& A)
{
    const T sum = SumOfSquares(A);
    if constexpr (IsIntegerCoefficient<T>) {
        if (sum < 0)
            Fail("GetMagnitude", 1290, "Sum of squares exceeds the coefficient range");
        return static_cast<T>(std::sqrt(static_cast<double>(sum)));
    } else {
        return std::sqrt(sum);
    }
}

} // namespace GA
} // namespace Kiv
