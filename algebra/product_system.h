// The one solve sequence of a product-matrix system M vec(X) = Y over a
// column mask: elimination, back-substitution, the solution rows in natural
// order, and X written into a multivector. The modular inverse and the
// Python solver both run it, and each maps its outcome in one place.
#pragma once

#include <cstddef>
#include <vector>

#include "algebra/blade_mask.h"
#include "algebra/matrix.h"
#include "algebra/multivector.h"
#include "algebra/solvers.h"

namespace Kiv::GA {

// How a solve ended; the elimination's statuses keep their meaning.
enum class SolveOutcome {
    Solved,
    NoPivot,               // elimination: a column whose candidates are all 0
    Inconsistent,          // elimination: a surplus row of Y is not 0
    PivotNotInvertible,    // elimination: a pivot without inverse
    DiagonalNotInvertible, // back-substitution: a diagonal entry without inverse
};

// Solves M X = Y in place in the given arithmetic and, when solved, stores
// row k of X at the k-th member of col_mask in result (inserting or
// overwriting, zeros included); otherwise result is untouched. M and Y are
// left as the solvers left them.
template <class T, class Blade, class Arithmetic>
    requires SolverArithmetic<Arithmetic, T>
SolveOutcome SolveProductSystem(CDynamicMultivector<T, Blade>& result, CMatrix<T>& M, CMatrix<T>& Y,
                                const CBladeMask<Blade>& col_mask, const Arithmetic& arith)
{
    std::vector<std::size_t> perm;
    switch (GaussElimination(perm, M, Y, arith)) {
    case 0:
        break;
    case 1:
        return SolveOutcome::NoPivot;
    case 2:
        return SolveOutcome::Inconsistent;
    default:
        return SolveOutcome::PivotNotInvertible;
    }
    if (TriangularBackSub(perm, M, Y, arith) != 0)
        return SolveOutcome::DiagonalNotInvertible;
    CMatrix<T> X;
    SortRows(X, perm, Y);
    ToMultivector(result, X, col_mask);
    return SolveOutcome::Solved;
}

} // namespace Kiv::GA
