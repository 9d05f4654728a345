// Bodies of the integer build's modular linear algebra: the inverse modulo
// a modulus and the solution of A*X = Y modulo a modulus.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "algebra/inverse.h"
#include "algebra/product_system.h"
#include "python/boundary.h"

namespace Kiv::Module {

#if KIV_INTEGER_BUILD
inline MV Inv(const MV& a, unsigned mod)
{
    CheckModulus(mod);
    MV result;
    if (GA::Inverse(result, a, static_cast<T>(mod)) != 0)
        throw std::runtime_error("Multivector is not invertible modulo " + std::to_string(mod));
    result.Prune();
    return result;
}

// X over col_ids with wA*X = wY modulo `modulus` at every blade of row_ids;
// unique only when both sets have the same size.
inline MV SolveMod(const MV& wA, const MV& wY, const std::vector<GA::BladeId>& col_ids,
                   const std::vector<GA::BladeId>& row_ids, unsigned modulus)
{
    CheckBladeIds(col_ids);
    CheckBladeIds(row_ids);
    CheckModulus(modulus);
    const auto colMask = GA::ToBladeMask<Blade>(col_ids);
    const auto rowMask = GA::ToBladeMask<Blade>(row_ids);
    CMatrix<T> M;
    GA::EvalProductMatrix_GP(M, wA, colMask, rowMask, true, 0, 0);
    CMatrix<T> Y;
    GA::ToMatrix(Y, wY, rowMask);
    MV result;
    switch (GA::SolveProductSystem(result, M, Y, colMask, CModularArithmetic<T>(static_cast<T>(modulus)))) {
    case GA::SolveOutcome::Solved:
        break;
    case GA::SolveOutcome::DiagonalNotInvertible:
        throw std::runtime_error("solve_mod: back-substitution failed");
    default:
        throw std::runtime_error("solve_mod: system has no unique solution");
    }
    result.Prune();
    return result;
}
#endif

} // namespace Kiv::Module
