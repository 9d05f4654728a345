// Linear systems A X = Y, solved in place: Gaussian elimination in a
// permuted row order, back-substitution, then the solution rows read out in
// natural order. Rows never move in storage before SortRows: exchanging two
// rows swaps two entries of `perm`, and row r of the elimination always
// means storage row perm[r].
//
// The arithmetic is a parameter: CModularArithmetic (algebra/modular.h)
// reduces every result to its half-space value modulo m; the double build's
// inverse brings its own real arithmetic.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "algebra/arith.h"
#include "algebra/error.h"
#include "algebra/matrix.h"
#include "algebra/modular.h"
#include "algebra/row_operations_avx2.h"

namespace Kiv {

// What the solvers ask of their arithmetic: the reduction applied to every
// result (the identity where there is none), the inverse of a pivot (false
// when it has none), the pivot magnitude, and how many products of reduced
// values a reduced value may take before the sum must be reduced.
template <class Arithmetic, class T>
concept SolverArithmetic = requires(const Arithmetic& arith, T v, T& out) {
    { arith.Reduce(v) } -> std::same_as<T>;
    { arith.Invert(v, out) } -> std::same_as<bool>;
    arith.Magnitude(v) > arith.Magnitude(v);
    arith.Magnitude(v) == arith.Magnitude(v);
    { arith.DeferrableProducts() } -> std::convertible_to<std::size_t>;
};

namespace Solver {

template <class T>
void MakePlain(CMatrix<T>& M)
{
    if (M.rowAxis == 1)
        M.MaterializeTranspose();
}

// target[j] = reduce(target[j] - source[j] f); the rows never overlap.
template <class T, class Arithmetic>
void SubtractMultiple(T* __restrict target, const T* __restrict source, T f, std::size_t count,
                      const Arithmetic& arith)
{
    for (std::size_t j = 0; j < count; ++j)
        target[j] = arith.Reduce(target[j] - source[j] * f);
}

// Widest panel of columns whose row operations are applied together.
constexpr std::size_t kPanelWidth = 16;

// target[j] = reduce(target[j] - sources[0][j] f[0] - sources[1][j] f[1] ...),
// subtracting in that order and reducing once: with at most
// DeferrableProducts() terms of reduced values this is the value of reducing
// after every term (and in real arithmetic the same roundings).
template <class T, class Arithmetic>
void SubtractCombination(T* __restrict target, std::size_t count, const T* const* sources, const T* f,
                         std::size_t terms, const Arithmetic& arith)
{
    if (terms == 0)
        return;
    for (std::size_t s = 0; s < terms; ++s) {
        const T* __restrict source = sources[s];
        const T fs = f[s];
        for (std::size_t j = 0; j < count; ++j)
            target[j] = target[j] - source[j] * fs;
    }
    for (std::size_t j = 0; j < count; ++j)
        target[j] = arith.Reduce(target[j]);
}

// The panels' row operations on the columns right of them and on Y: the
// scalar SubtractCombination, or, for 64-bit integers modulo 3 <= |m| < 2^32
// on a CPU with AVX2, its vector form (algebra/row_operations_avx2.h), which
// folds its sums as it goes and so takes panels of any width. The first
// panel, whose values are the caller's, stays scalar either way.
template <class T, class Arithmetic>
class CRowOperations {
public:
    explicit CRowOperations(const Arithmetic& arith) : arith(arith)
    {
#if KIV_HAVE_AVX2_ROW_OPERATIONS
        if constexpr (std::is_same_v<T, std::int64_t> && std::is_same_v<Arithmetic, CModularArithmetic<T>>) {
            if (VectorRowOperationsApply(arith.AbsoluteModulus()))
                vector.emplace(arith.AbsoluteModulus());
        }
#endif
    }

    // Width of the panels after the first.
    std::size_t PanelWidth() const
    {
#if KIV_HAVE_AVX2_ROW_OPERATIONS
        if (vector)
            return kPanelWidth;
#endif
        return std::min<std::size_t>(kPanelWidth, arith.DeferrableProducts());
    }

    // target[j] = reduce(target[j] - source[j] f).
    void SubtractMultiple(T* target, const T* source, const T& f, std::size_t count, bool firstPanel) const
    {
#if KIV_HAVE_AVX2_ROW_OPERATIONS
        if (vector && !firstPanel) {
            SubtractCombination(target, count, &source, &f, 1, firstPanel);
            return;
        }
#endif
        Solver::SubtractMultiple(target, source, f, count, arith);
    }

    void SubtractCombination(T* target, std::size_t count, const T* const* sources, const T* f, std::size_t terms,
                             bool firstPanel) const
    {
#if KIV_HAVE_AVX2_ROW_OPERATIONS
        if constexpr (std::is_same_v<T, std::int64_t>) {
            if (vector && !firstPanel) {
                VectorSubtractCombination(target, count, sources, f, terms, *vector);
                return;
            }
        }
#endif
        Solver::SubtractCombination(target, count, sources, f, terms, arith);
    }

private:
    const Arithmetic& arith;
#if KIV_HAVE_AVX2_ROW_OPERATIONS
    std::optional<CVectorModulus> vector;
#endif
};

} // namespace Solver

// Brings A to upper triangular form in the row order perm, applying every
// row operation to Y too. Returns 0, 1 (a column whose candidates are all
// 0), 2 (a surplus row of Y not 0; only with more rows than columns) or 4 (a
// pivot without inverse). After status 0, perm[c] is the storage row holding
// the pivot of column c.
//
// Every value is the one of reducing after each single row operation. The
// columns are taken in panels: pivots and multipliers are found column by
// column inside the panel, while the columns right of it and Y receive the
// panel's row operations in one pass per row, the products summed unreduced
// and reduced once, which saves most of the reductions of a large system.
// Only the first column sees the caller's unreduced values, whose products
// may wrap, so its panel is one column wide.
template <class T, class Arithmetic>
    requires SolverArithmetic<Arithmetic, T>
int GaussElimination(std::vector<std::size_t>& perm, CMatrix<T>& A, CMatrix<T>& Y, const Arithmetic& arith)
{
    using namespace Solver;
    MakePlain(A);
    MakePlain(Y);
    if (A.RowCount() != Y.RowCount())
        Fail("GaussElimination", 93, "Row dimensions of the two matrices given differ.");
    if (A.size == 0) {
        perm.clear();
        return 0;
    }
    const std::size_t n = A.RowCount(), k = A.ColCount(), q = Y.ColCount();
    perm.resize(n);
    std::iota(perm.begin(), perm.end(), std::size_t(0));
    const auto a = [&](std::size_t r) { return A.GetRowStart(perm[r]); };
    const auto y = [&](std::size_t r) { return Y.GetRowStart(perm[r]); };
    const std::size_t steps = std::min(n, k);
    const CRowOperations<T, Arithmetic> operations(arith);
    const std::size_t width = operations.PanelWidth();

    for (std::size_t c0 = 0; c0 < steps;) {
        const std::size_t c1 = c0 == 0 ? 1 : std::min(steps, c0 + width);
        // Inside the panel a row below pivot c keeps its multiplier in
        // column c until the rest of the row has been updated.
        std::size_t done = c0;
        int status = 0;
        for (std::size_t c = c0; c < c1; ++c) {
            // The first maximum wins; values are compared as stored.
            const auto zero = arith.Magnitude(T(0));
            auto best = zero;
            std::size_t pivot = c;
            for (std::size_t r = c; r < n; ++r) {
                const auto magnitude = arith.Magnitude(a(r)[c]);
                if (magnitude > best) {
                    best = magnitude;
                    pivot = r;
                }
            }
            if (best == zero) {
                status = 1;
                break;
            }
            std::swap(perm[c], perm[pivot]);
            // Without a row below, the last pivot is left to the back-substitution.
            if (c + 1 < n) {
                // The pivot row does not change in this step, so neither does its inverse.
                T inverse;
                if (!arith.Invert(a(c)[c], inverse)) {
                    status = 4;
                    break;
                }
                const T* const pivotRow = a(c);
                for (std::size_t r = c + 1; r < n; ++r) {
                    T* const row = a(r);
                    row[c] = arith.Reduce(inverse * row[c]);
                    operations.SubtractMultiple(row + c + 1, pivotRow + c + 1, row[c], c1 - c - 1, c0 == 0);
                }
            }
            done = c + 1;
        }

        // The panel's row operations on the columns right of it and on Y:
        // pivot rows in pivot order (each takes the operations of the pivots
        // before it), then the rows below the panel's last pivot.
        const T* sourcesA[kPanelWidth];
        const T* sourcesY[kPanelWidth];
        for (std::size_t r = c0; r < n; ++r) {
            const std::size_t terms = std::min(r, done) - c0;
            T* const row = a(r);
            operations.SubtractCombination(row + c1, k - c1, sourcesA, row + c0, terms, c0 == 0);
            operations.SubtractCombination(y(r), q, sourcesY, row + c0, terms, c0 == 0);
            std::fill_n(row + c0, terms, T(0));
            if (r < done) {
                sourcesA[r - c0] = row + c1;
                sourcesY[r - c0] = y(r);
            }
        }
        if (status != 0)
            return status;
        c0 = c1;
    }

    // Surplus rows: every elimination step has reduced them, and their A
    // entries are 0.
    for (std::size_t r = k; r < n; ++r)
        for (std::size_t j = 0; j < q; ++j)
            if (y(r)[j] != T(0))
                return 2;
    return 0;
}

template <class T>
int GaussElimination(std::vector<std::size_t>& perm, CMatrix<T>& A, CMatrix<T>& Y, const std::type_identity_t<T>& m)
{
    return GaussElimination(perm, A, Y, CModularArithmetic<T>(m));
}

// Solves the triangular system that GaussElimination left in U (same perm)
// into Y. Returns 0, or 4 when a diagonal entry has no inverse. U is only
// read; rows perm[k..n-1] of Y are not touched.
template <class T, class Arithmetic>
    requires SolverArithmetic<Arithmetic, T>
int TriangularBackSub(const std::vector<std::size_t>& perm, CMatrix<T>& U, CMatrix<T>& Y, const Arithmetic& arith)
{
    using namespace Solver;
    MakePlain(U);
    MakePlain(Y);
    if (U.size == 0)
        return 0;
    const std::size_t n = U.RowCount(), k = U.ColCount(), q = Y.ColCount();
    if (n < k)
        Fail("TriangularBackSub", 258, "Column dimension higher than row dimension.");
    for (std::size_t p = k; p-- > 0;) {
        T inverse;
        if (!arith.Invert(U.GetRowStart(perm[p])[p], inverse))
            return 4;
        T* const rowP = Y.GetRowStart(perm[p]);
        for (std::size_t j = 0; j < q; ++j)
            rowP[j] = arith.Reduce(rowP[j] * inverse);
        for (std::size_t i = p; i-- > 0;)
            SubtractMultiple(Y.GetRowStart(perm[i]), rowP, U.GetRowStart(perm[i])[p], q, arith);
    }
    return 0;
}

template <class T>
int TriangularBackSub(const std::vector<std::size_t>& perm, CMatrix<T>& U, CMatrix<T>& Y,
                      const std::type_identity_t<T>& m)
{
    return TriangularBackSub(perm, U, Y, CModularArithmetic<T>(m));
}

// out (a fresh matrix) receives the rows of X in the order of perm: row i of
// out is row perm[i] of X. Every entry of perm must be below X's row count.
template <class T>
void SortRows(CMatrix<T>& out, const std::vector<std::size_t>& perm, CMatrix<T>& X)
{
    Solver::MakePlain(X);
    if (X.size == 0) {
        if (!perm.empty())
            Fail("SortRows", 350, "Row index list size is not equal to matrix row count.");
        out.Resize(0, 0);
        return;
    }
    const std::size_t n = X.RowCount(), k = X.ColCount();
    if (perm.size() != n)
        Fail("SortRows", 350, "Row index list size is not equal to matrix row count.");
    out.Resize(n, k);
    for (std::size_t i = 0; i < n; ++i)
        std::copy_n(X.GetRowStart(perm[i]), k, out.GetRowStart(i));
}

} // namespace Kiv
