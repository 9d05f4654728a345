// The multiplicative inverse of a multivector, found without a formula: the
// geometric product with A is laid out as a square matrix over the blades
// that A's blades span (where the inverse lives, if it exists), and
// M vec(X) = vec(1) is solved by elimination.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "algebra/blade_mask.h"
#include "algebra/error.h"
#include "algebra/matrix.h"
#include "algebra/modular.h"
#include "algebra/multivector.h"
#include "algebra/prediction.h"
#include "algebra/product_matrix.h"
#include "algebra/product_system.h"

namespace Kiv::GA {

// Fills result with X, A X = 1, in the given arithmetic; every coefficient
// of X a reduced value. Returns 0; 1 when A is zero or a column has no
// pivot; 3 when a pivot has no inverse. On a non-zero status result is
// untouched.
template <class T, class Blade, class Arithmetic>
    requires SolverArithmetic<Arithmetic, T>
int Inverse(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A, const Arithmetic& arith)
{
    return Guarded("Inverse", 149, "Error in multivector inverse calculation.", [&]() -> int {
        // Zero as stored, before any reduction.
        if (std::all_of(A.coefficients.begin(), A.coefficients.end(),
                        [&](const auto& entry) { return A.IsNegligible(entry.second); }))
            return 1;
        CDynamicMultivector<T, Blade> one;
        one.coefficients[0] = T(1);
        CDynamicMultivector<T, Blade> Am(A);
        for (auto& entry : Am.coefficients)
            entry.second = arith.Reduce(entry.second);

        CBladeMask<Blade> maskA;
        for (const auto& [id, v] : Am.coefficients)
            if (!Am.IsNegligible(v))
                maskA.Add(id);
        // Every coefficient a multiple of the modulus: A is zero there too,
        // and an empty system would pass as an empty inverse.
        if (maskA.Count() == 0)
            return 1;
        CBladeMask<Blade> maskX;
        EvalProductBladeMask_GP(maskX, Am, maskA, true, true);

        CMatrix<T> M;
        EvalProductMatrix_GP(M, Am, maskX, maskX, maskX, true, 0, 0);
        CMatrix<T> Y;
        ToMatrix(Y, one, maskX);
        switch (SolveProductSystem(result, M, Y, maskX, arith)) {
        case SolveOutcome::Solved:
            return 0;
        case SolveOutcome::NoPivot:
        case SolveOutcome::Inconsistent: // cannot arise: the system is square
            return 1;
        default: // a pivot or a diagonal entry without inverse
            return 3;
        }
    });
}

// The inverse modulo m (m not 0): A X = 1 coefficient by coefficient modulo
// |m|, every coefficient of X a half-space value.
template <class T, class Blade>
int Inverse(CDynamicMultivector<T, Blade>& result, const CDynamicMultivector<T, Blade>& A,
            const std::type_identity_t<T>& m)
{
    return Inverse(result, A, CModularArithmetic<T>(m));
}

} // namespace Kiv::GA
