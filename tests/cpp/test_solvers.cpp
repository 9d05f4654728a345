#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "algebra/solvers.h"
#include "tests/cpp/scalar_path.h"
#include "tests/cpp/support.h"

using Kiv::CMatrix;
using Kiv::CModularArithmetic;
using Kiv::GaussElimination;
using Kiv::ModularInverse;
using Kiv::ReduceHalfSpace;
using Kiv::SortRows;
using Kiv::TriangularBackSub;
using KivTest::FailureText;
using KivTest::Matrix;
using KivTest::ScalarPathGuard;
using KivTest::TransposedView;
using KivTest::View;

namespace {

using Rows = std::vector<std::vector<long>>;
using Perm = std::vector<std::size_t>;
constexpr long kMin = std::numeric_limits<long>::min();
constexpr long kMax = std::numeric_limits<long>::max();

// An n x k system part, every element drawn from value() row by row.
Rows RandomRows(std::size_t n, std::size_t k, auto&& value)
{
    Rows rows(n, std::vector<long>(k));
    for (auto& row : rows)
        for (long& v : row)
            v = value();
    return rows;
}

// Reference elimination in the plain order: every update reduced at once, the
// pivot inverse computed again for every row.
int ReferenceElimination(Perm& perm, Rows& A, Rows& Y, long m)
{
    const std::size_t n = A.size(), k = n ? A[0].size() : 0, q = n ? Y[0].size() : 0;
    perm.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        perm[i] = i;
    for (std::size_t c = 0; c < std::min(n, k); ++c) {
        std::uint64_t best = 0;
        std::size_t pivot = c;
        for (std::size_t r = c; r < n; ++r)
            if (Kiv::UnsignedMagnitude(A[perm[r]][c]) > best) {
                best = Kiv::UnsignedMagnitude(A[perm[r]][c]);
                pivot = r;
            }
        if (best == 0)
            return 1;
        std::swap(perm[c], perm[pivot]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const long inv = ModularInverse(A[perm[c]][c], m);
            if (inv == 0)
                return 4;
            const long f = ReduceHalfSpace(inv * A[perm[r]][c], m);
            for (std::size_t j = c + 1; j < k; ++j)
                A[perm[r]][j] = ReduceHalfSpace(A[perm[r]][j] - A[perm[c]][j] * f, m);
            for (std::size_t j = 0; j < q; ++j)
                Y[perm[r]][j] = ReduceHalfSpace(Y[perm[r]][j] - Y[perm[c]][j] * f, m);
            A[perm[r]][c] = 0;
        }
    }
    for (std::size_t i = k; i < n; ++i)
        for (std::size_t j = 0; j < q; ++j)
            if (Y[perm[i]][j] != 0)
                return 2;
    return 0;
}

// Reference back-substitution in the plain order, every update reduced at once.
int ReferenceBackSubstitution(const Perm& perm, const Rows& U, Rows& Y, long m)
{
    const std::size_t k = U[0].size(), q = Y[0].size();
    for (std::size_t p = k; p-- > 0;) {
        const long inv = ModularInverse(U[perm[p]][p], m);
        if (inv == 0)
            return 4;
        for (std::size_t j = 0; j < q; ++j)
            Y[perm[p]][j] = ReduceHalfSpace(Y[perm[p]][j] * inv, m);
        for (std::size_t i = p; i-- > 0;)
            for (std::size_t j = 0; j < q; ++j)
                Y[perm[i]][j] = ReduceHalfSpace(Y[perm[i]][j] - Y[perm[p]][j] * U[perm[i]][p], m);
    }
    return 0;
}

// The inverse by search: the half-space r with r a = 1 (mod |m|), or 0.
long BruteForceInverse(long a, long m)
{
    const long am = m < 0 ? -m : m;
    for (long r = -am / 2; am > 1 && r <= am / 2; ++r)
        if (ReduceHalfSpace(r, m) == r && ReduceHalfSpace(r * a, m) == 1)
            return r;
    return 0;
}

TEST(ModularInverse, Examples)
{
    struct Case {
        long a, m, inverse;
    };
    for (const Case& c : std::vector<Case>{
             {3, 7, -2}, {6, 7, -1}, {-1, 9, -1}, {4, 9, -2}, {2, 4, 0}, {0, 7, 0}, {5, 1, 0}, {kMin, 7, -1}})
        EXPECT_EQ(ModularInverse(c.a, c.m), c.inverse) << c.a << " mod " << c.m;
}

TEST(ModularInverse, MatchesSearchForEveryResidue)
{
    for (long m = -60; m <= 60; ++m)
        for (long a = -120; m != 0 && a <= 120; ++a)
            ASSERT_EQ(ModularInverse(a, m), BruteForceInverse(a, m)) << a << " mod " << m;
}

TEST(ModularInverse, LargeModuli)
{
    for (const long m : {2147483647L, 4294967291L, 4294967295L}) {
        std::mt19937_64 rng(m);
        for (int i = 0; i < 200; ++i) {
            const long a = static_cast<long>(rng());
            const long inv = ModularInverse(a, m);
            if (inv != 0) {
                EXPECT_EQ(ReduceHalfSpace(static_cast<long>((__int128)inv * ReduceHalfSpace(a, m) % m), m), 1);
            } else {
                EXPECT_NE(std::gcd(ReduceHalfSpace(a, m), m), 1);
            }
            EXPECT_EQ(ReduceHalfSpace(inv, m), inv);
        }
    }
}

// The fast reduction must agree with the plain one everywhere.
TEST(ModularArithmetic, ReduceEqualsReduceHalfSpace)
{
    std::mt19937_64 rng(1);
    const std::vector<long> moduli{1, 2, 3, 7, 8, 1000, 65537, 2147483647, 2147483648, 4294967291, 4294967295,
                                   4294967296, 4294967311, kMax, -7, -4294967295};
    for (const long m : moduli) {
        const CModularArithmetic<long> arith(m);
        std::vector<long> values{0, 1, -1, kMin, kMax, kMin + 1, kMax - 1, m, -m, m / 2, -(m / 2), m / 2 + 1};
        for (int i = 0; i < 2000; ++i)
            values.push_back(static_cast<long>(rng()) >> (rng() % 64));
        for (const long v : values)
            ASSERT_EQ(arith.Reduce(v), ReduceHalfSpace(v, m)) << v << " mod " << m;
    }
}

TEST(GaussElimination, WorkedExample)
{
    CMatrix<long> A = Matrix({{1, 2}, {3, 4}}), Y = Matrix({{1}, {0}});
    Perm perm;
    ASSERT_EQ(GaussElimination(perm, A, Y, 7), 0);
    EXPECT_EQ(perm, (Perm{1, 0}));
    EXPECT_EQ(View(A), (Rows{{0, 3}, {3, 4}}));
    EXPECT_EQ(View(Y), (Rows{{1}, {0}}));
    ASSERT_EQ(TriangularBackSub(perm, A, Y, 7), 0);
    EXPECT_EQ(View(Y), (Rows{{-2}, {-2}}));
    CMatrix<long> X;
    SortRows(X, perm, Y);
    EXPECT_EQ(View(X), (Rows{{-2}, {-2}}));
}

TEST(GaussElimination, StatusCodes)
{
    struct Case {
        Rows A, Y;
        long m;
        int elimination, backSubstitution; // -1: not reached
    };
    const std::vector<Case> cases{
        {{{7, 1}, {1, 0}}, {{1}, {0}}, 7, 4, -1},     // stored 7 is the largest and has no inverse
        {{{2}}, {{1}}, 4, 0, 4},                      // no row below: the back-substitution finds it
        {{{1}, {2}}, {{3}, {6}}, 7, 0, 0},            // surplus row consistent
        {{{1}, {2}}, {{3}, {5}}, 7, 2, -1},           // surplus row inconsistent
        {{{0, 1}, {0, 2}}, {{1}, {1}}, 7, 1, -1},     // first column all zero
        {{{1, 1}, {1, 1}}, {{1}, {0}}, 7, 1, -1},     // second column eliminated to zero
        {{{kMin, 1}, {1, 1}}, {{1}, {0}}, 8, 4, -1},  // |INT64_MIN| is the largest magnitude
        {{{1}}, {{kMin}}, 1, 0, 4},                   // everything is 0 modulo 1
    };
    for (const Case& c : cases) {
        CMatrix<long> A = Matrix(c.A), Y = Matrix(c.Y);
        Perm perm;
        EXPECT_EQ(GaussElimination(perm, A, Y, c.m), c.elimination);
        if (c.backSubstitution >= 0) {
            EXPECT_EQ(TriangularBackSub(perm, A, Y, c.m), c.backSubstitution);
        }
    }
}

TEST(GaussElimination, SurplusRowsAreReduced)
{
    CMatrix<long> A = Matrix({{1}, {2}}), Y = Matrix({{3}, {6}});
    Perm perm;
    ASSERT_EQ(GaussElimination(perm, A, Y, 7), 0);
    EXPECT_EQ(perm, (Perm{1, 0}));
    EXPECT_EQ(View(A), (Rows{{0}, {2}}));
    EXPECT_EQ(View(Y), (Rows{{0}, {6}}));
    CMatrix<long> X;
    SortRows(X, perm, Y);
    EXPECT_EQ(View(X), (Rows{{6}, {0}})); // one row per column, then the surplus row
}

TEST(GaussElimination, TransposedViewsAreMadePlain)
{
    // The storage [[1, 3], [2, 4]], viewed as [[1, 2], [3, 4]].
    CMatrix<long> A = TransposedView(Matrix({{1, 3}, {2, 4}}));
    CMatrix<long> Y = Matrix({{1}, {0}});
    Perm perm;
    ASSERT_EQ(GaussElimination(perm, A, Y, 7), 0);
    EXPECT_EQ(A.rowAxis, 0u);
    EXPECT_EQ(View(A), (Rows{{0, 3}, {3, 4}}));
}

TEST(Solvers, Errors)
{
    const std::string rows = "GaussElimination, line 93: Row dimensions of the two matrices given differ.";
    const std::string cols = "TriangularBackSub, line 258: Column dimension higher than row dimension.";
    const std::string perms = "SortRows, line 350: Row index list size is not equal to matrix row count.";
    Perm perm;
    CMatrix<long> A = Matrix({{1}, {2}}), Y3 = Matrix({{1}, {2}, {3}}), empty, Y1 = Matrix({{1}});
    EXPECT_EQ(FailureText([&] { GaussElimination(perm, A, Y3, 7L); }), rows);
    EXPECT_EQ(FailureText([&] { GaussElimination(perm, empty, Y1, 7L); }), rows);
    CMatrix<long> wide = Matrix({{1, 2}}), Y = Matrix({{1}});
    EXPECT_EQ(FailureText([&] { TriangularBackSub(Perm{0}, wide, Y, 7L); }), cols);
    CMatrix<long> X = Matrix({{1}, {2}}), out;
    EXPECT_EQ(FailureText([&] { SortRows(out, Perm{0}, X); }), perms);
    EXPECT_EQ(FailureText([&] { SortRows(out, Perm{0}, empty); }), perms);
}

TEST(Solvers, EmptySystem)
{
    CMatrix<long> A, Y, X;
    Perm perm{5};
    EXPECT_EQ(GaussElimination(perm, A, Y, 7), 0);
    EXPECT_TRUE(perm.empty());
    EXPECT_EQ(TriangularBackSub(perm, A, Y, 7), 0);
    SortRows(X, perm, Y);
    EXPECT_EQ(X.size, 0u);
}

// Random systems against the plain reference order of operations, state after a
// failure included: shapes with surplus rows or columns, caller values that
// wrap in the first column, moduli on both sides of the deferred-reduction
// bound, negative ones and small ones that make pivots fail. The
// back-substitution follows a successful square or tall elimination.
TEST(GaussElimination, MatchesReferenceOrderOnRandomSystems)
{
    std::mt19937_64 rng(7);
    const std::vector<long> moduli{2147483647, 4294967291, 4294967311, 1000003, 35, 221, 4096, 7, 6, 2, 1,
                                   -4294967291, -221};
    int statuses[5] = {};
    for (const long m : moduli)
        for (int trial = 0; trial < 12; ++trial) {
            const std::size_t n = 1 + rng() % 24, k = 1 + rng() % 24, q = 1 + rng() % 3;
            const bool raw = trial % 3 == 0, sparse = trial % 4 == 1;
            const auto value = [&]() -> long {
                if (sparse && rng() % 3 != 0)
                    return 0;
                return raw ? static_cast<long>(rng()) : ReduceHalfSpace(static_cast<long>(rng()), m);
            };
            Rows a = RandomRows(n, k, value), y = RandomRows(n, q, value);
            CMatrix<long> A = Matrix(a), Y = Matrix(y);
            Perm perm, expectedPerm;
            const int status = GaussElimination(perm, A, Y, m);
            ASSERT_EQ(status, ReferenceElimination(expectedPerm, a, y, m)) << m << " " << n << "x" << k;
            ++statuses[status];
            ASSERT_EQ(perm, expectedPerm);
            ASSERT_EQ(View(A), a);
            ASSERT_EQ(View(Y), y);
            if (status == 0 && n >= k) {
                ASSERT_EQ(TriangularBackSub(perm, A, Y, m), ReferenceBackSubstitution(perm, a, y, m));
                ASSERT_EQ(View(Y), y);
            }
        }
    EXPECT_GT(statuses[0], 0);
    EXPECT_GT(statuses[4], 0);
}

// The deferred sums at their largest: pivots h = |m| >> 1 with multipliers
// h, so each of a panel's products adds h^2 to a row that starts at h. One
// product more than the panel allows would wrap and change the result. 140
// pivots span several panels of the AVX2 row operations, whose sums fold
// between their products.
TEST(GaussElimination, DeferredSumsAtTheBound)
{
    for (const std::size_t panel : {16, 140})
    for (const long m : {4294967295L, 4294967291L, 3037000493L, 2147483647L, 1518500249L, 1073741789L}) {
        const std::size_t n = panel + 2;
        const long h = m >> 1, a = ReduceHalfSpace(h * h, m); // h^-1 a = h
        Rows rows(n, std::vector<long>(n, 0)), y(n, std::vector<long>(1, -h));
        rows[0][0] = 1;
        for (std::size_t i = 1; i <= panel; ++i) {
            rows[i][i] = h;
            rows[i][n - 1] = -h;
            rows[n - 1][i] = a;
        }
        rows[n - 1][n - 1] = h;
        y[n - 1][0] = h;
        CMatrix<long> A = Matrix(rows), Y = Matrix(y);
        Perm perm, expectedPerm;
        ASSERT_EQ(GaussElimination(perm, A, Y, m), ReferenceElimination(expectedPerm, rows, y, m)) << m;
        EXPECT_EQ(perm, expectedPerm);
        EXPECT_EQ(View(A), rows) << m;
        EXPECT_EQ(View(Y), y) << m;
    }
}

struct Elimination {
    int status;
    Perm perm;
    Rows a, y;
    bool operator==(const Elimination&) const = default;
};

Elimination Eliminate(const Rows& a, const Rows& y, long m, bool scalar)
{
    const ScalarPathGuard guard(scalar);
    CMatrix<long> A = Matrix(a), Y = Matrix(y);
    Elimination e;
    e.status = GaussElimination(e.perm, A, Y, m);
    e.a = View(A);
    e.y = View(Y);
    return e;
}

// The AVX2 row operations take 64-bit systems modulo 3 <= |m| < 2^32 where
// the CPU has AVX2, unless the scalar path is forced.
TEST(GaussElimination, ScalarPathCanBeForced)
{
#if KIV_HAVE_AVX2_ROW_OPERATIONS
    const ScalarPathGuard vector(false);
    const bool avx2 = __builtin_cpu_supports("avx2");
    for (const std::uint64_t am : {3UL, 2147483629UL, 4294967295UL})
        EXPECT_EQ(Kiv::Solver::VectorRowOperationsApply(am), avx2) << am;
    for (const std::uint64_t am : {1UL, 2UL, 4294967296UL, 4294967311UL})
        EXPECT_FALSE(Kiv::Solver::VectorRowOperationsApply(am)) << am;
    const ScalarPathGuard guard(true);
    EXPECT_FALSE(Kiv::Solver::VectorRowOperationsApply(2147483629));
#endif
}

// Systems of several panels, the same on both paths bit for bit (on a CPU
// without AVX2 both are the scalar path): caller values that wrap in column
// 0, failures deep in a later panel, surplus rows and columns, the moduli of
// each reduction variant (small and large 2^32 mod |m|, two products per
// fold, the smallest |m|, a negative one) and composite ones whose pivots
// lack an inverse deep in the system.
TEST(GaussElimination, AvxPathMatchesScalarPath)
{
    enum Entries { Reduced, Raw, Extreme };
    struct Case {
        long m;
        std::size_t n, k, q;
        Entries entries;
        std::size_t zeroColumn; // n: none
    };
    const std::vector<Case> cases{
        {2147483629, 300, 300, 1, Raw, 300},           {2147483629, 300, 300, 2, Reduced, 200},
        {3037000493, 260, 200, 3, Reduced, 260},       {4294967291, 200, 280, 1, Extreme, 200},
        {998244353, 300, 300, 1, Reduced, 129},        {3, 200, 200, 2, Raw, 200},
        {-2147483647, 257, 257, 1, Raw, 257},          {251L * 17111111L, 400, 400, 1, Reduced, 400},
        {1009L * 4256501L, 400, 400, 2, Reduced, 400}, {4294967295, 150, 150, 1, Reduced, 150},
    };
    std::mt19937_64 rng(11);
    int statuses[5] = {};
    for (const Case& c : cases) {
        const long h = (c.m < 0 ? -c.m : c.m) / 2;
        const auto value = [&]() -> long {
            switch (c.entries) {
            case Raw:
                return static_cast<long>(rng());
            case Extreme:
                return rng() % 2 ? h : 1 - h;
            default:
                return ReduceHalfSpace(static_cast<long>(rng()), c.m);
            }
        };
        Rows a = RandomRows(c.n, c.k, value), y = RandomRows(c.n, c.q, value);
        if (c.zeroColumn < c.k)
            for (auto& row : a)
                row[c.zeroColumn] = 0;
        const Elimination fast = Eliminate(a, y, c.m, false), scalar = Eliminate(a, y, c.m, true);
        ASSERT_EQ(fast.status, scalar.status) << c.m << " " << c.n << "x" << c.k;
        EXPECT_TRUE(fast == scalar) << c.m << " " << c.n << "x" << c.k;
        ++statuses[scalar.status];
    }
    EXPECT_GT(statuses[0], 0);
    EXPECT_GT(statuses[1], 0);
    EXPECT_GT(statuses[2], 0);
    EXPECT_GT(statuses[4], 1);
}

// A solved square system satisfies A X = Y modulo m.
TEST(Solvers, SolutionSatisfiesTheSystem)
{
    const long m = 2147483647;
    std::mt19937_64 rng(3);
    const std::size_t n = 40;
    const auto value = [&] { return ReduceHalfSpace(static_cast<long>(rng()), m); };
    const Rows a = RandomRows(n, n, value), y = RandomRows(n, 1, value);
    CMatrix<long> A = Matrix(a), Y = Matrix(y), X;
    Perm perm;
    ASSERT_EQ(GaussElimination(perm, A, Y, m), 0);
    ASSERT_EQ(TriangularBackSub(perm, A, Y, m), 0);
    SortRows(X, perm, Y);
    for (std::size_t r = 0; r < n; ++r) {
        __int128 sum = 0;
        for (std::size_t c = 0; c < n; ++c)
            sum += (__int128)a[r][c] * *X.GetElementAddress(c, 0);
        EXPECT_EQ(ReduceHalfSpace(static_cast<long>(sum % m), m), y[r][0]);
    }
}

} // namespace
