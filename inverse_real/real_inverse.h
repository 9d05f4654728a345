// The double build's multiplicative inverse: the elimination of the modular
// inverse in plain double arithmetic, with partial pivoting on the largest
// magnitude.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

#include "algebra/inverse.h"

namespace Kiv {

// No reduction; a pivot is inverted as the reciprocal 1 / x that is then
// multiplied in. Only an exact 0.0 has no inverse, and NaN is never a
// pivot because no comparison with it is true.
struct CRealArithmetic {
    static double Reduce(double v) { return v; }

    static bool Invert(double x, double& inverse)
    {
        if (x == 0.0)
            return false;
        inverse = 1.0 / x;
        return true;
    }

    static double Magnitude(double v) { return std::fabs(v); }

    // Nothing to reduce, so nothing limits deferred products.
    static std::size_t DeferrableProducts() { return std::numeric_limits<std::size_t>::max(); }
};

namespace GA {

// Returns 0, or 1 when A is zero (within its precision) or the elimination
// meets a column without a non-zero pivot; result as the modular Inverse.
template <class Blade>
int Inverse(CDynamicMultivector<double, Blade>& result, const CDynamicMultivector<double, Blade>& A)
{
    return Inverse(result, A, CRealArithmetic{});
}

} // namespace GA
} // namespace Kiv
