#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "algebra/inverse.h"
#include "algebra/products.h"
#include "inverse_real/real_inverse.h"
#include "tests/cpp/scalar_path.h"
#include "tests/cpp/support.h"

using namespace KivTest;
namespace GA = Kiv::GA;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(InverseModulo, Cases)
{
    struct Case {
        IntMap a;
        long m;
        int status;
        IntMap inverse; // before pruning
    };
    const std::vector<Case> cases{
        {{{0, 3}}, 7, 0, {{0, -2}}},
        {{{0, 2}}, 4, 3, {}},                 // the lone pivot fails in the back-substitution
        {{{1, 1}}, 5, 0, {{0, 0}, {1, 1}}},    // every blade of the span is stored
        {{{0, 1}, {1, 1}}, 7, 1, {}},         // 1 + e1 is a zero divisor
        {{}, 7, 1, {}},
        {{{0, 0}, {5, 0}}, 7, 1, {}},
        {{{0, 8}, {1, 3}}, 7, 0, {{0, -1}, {1, 3}}}, // reduced to 1 + 3 e1 first
        {{{0, 7}, {3, -14}}, 7, 1, {}},            // every coefficient a multiple of m
        {{{0, 5}, {1, 2}}, 1, 1, {}},              // everything is 0 modulo 1
        {{{1, 2}, {2, 3}}, 11, 0, {{0, 0}, {1, 1}, {2, -4}, {3, 0}}},
    };
    for (const Case& c : cases) {
        IntMV result = Make<IntMV>({{9, 4}});
        EXPECT_EQ(GA::Inverse(result, Make<IntMV>(c.a), c.m), c.status) << c.m;
        IntMap expected = c.inverse;
        expected[9] = 4; // entries outside the span stay; a failure touches nothing
        EXPECT_EQ(Entries(result), expected) << c.m;
    }
}

// A X = 1 modulo m for random multivectors over spans of several sizes.
TEST(InverseModulo, RandomMultivectorsAreInverted)
{
    std::mt19937_64 rng(5);
    const long m = 2147483629; // prime
    int inverted = 0;
    for (const unsigned blades : {1u, 2u, 3u, 5u, 7u}) {
        for (int trial = 0; trial < 4; ++trial) {
            IntMV A;
            for (unsigned i = 0; i < blades; ++i)
                A.coefficients[static_cast<BladeId>(rng() % 1024)] = static_cast<long>(rng() % 2001) - 1000;
            IntMV X;
            if (GA::Inverse(X, A, m) != 0)
                continue;
            ++inverted;
            IntMV product;
            GA::GeometricProductMod(product, A, X, m, m);
            product.Prune();
            EXPECT_EQ(Entries(product), (IntMap{{0, 1}}));
        }
    }
    EXPECT_GT(inverted, 10);
}

TEST(RealInverse, Cases)
{
    struct Case {
        RealMap a;
        int status;
        RealMap inverse; // before pruning
    };
    const std::vector<Case> cases{
        {{{0, 2.0}}, 0, {{0, 0.5}}},
        {{{0, 3.0}}, 0, {{0, 1.0 / 3.0}}},
        {{{0, 4.0}, {3, 2.0}}, 0, {{0, 0.2}, {3, -0.1}}},
        {{{1, 1.0}}, 0, {{0, 0.0}, {1, 1.0}}},
        {{{0, 1.0}, {1, 1.0}}, 1, {}},
        {{}, 1, {}},
        {{{0, 1e-13}}, 1, {}},
        {{{0, 1e-11}}, 0, {{0, 1.0 / 1e-11}}},
        {{{0, kNaN}}, 1, {}}, // NaN is significant but never a pivot
    };
    for (const Case& c : cases) {
        RealMV result;
        EXPECT_EQ(GA::Inverse(result, Make<RealMV>(c.a)), c.status);
        EXPECT_EQ(Entries(result), c.inverse);
    }
}

// Reference real elimination in the plain order: reciprocal then multiply, every
// product rounded before it is subtracted, one column after the other.
int ReferenceRealSolve(std::vector<std::vector<double>> A, std::vector<double> y, std::vector<double>& x)
{
    const std::size_t n = A.size();
    std::vector<std::size_t> perm(n);
    for (std::size_t i = 0; i < n; ++i)
        perm[i] = i;
    for (std::size_t c = 0; c < n; ++c) {
        double best = 0.0;
        std::size_t pivot = c;
        for (std::size_t r = c; r < n; ++r)
            if (std::fabs(A[perm[r]][c]) > best) {
                best = std::fabs(A[perm[r]][c]);
                pivot = r;
            }
        if (best == 0.0)
            return 1;
        std::swap(perm[c], perm[pivot]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = (1.0 / A[perm[c]][c]) * A[perm[r]][c];
            for (std::size_t j = c + 1; j < n; ++j) {
                const double product = A[perm[c]][j] * f;
                A[perm[r]][j] = A[perm[r]][j] - product;
            }
            const double product = y[perm[c]] * f;
            y[perm[r]] = y[perm[r]] - product;
            A[perm[r]][c] = 0.0;
        }
    }
    for (std::size_t p = n; p-- > 0;) {
        const double inv = 1.0 / A[perm[p]][p];
        y[perm[p]] = y[perm[p]] * inv;
        for (std::size_t i = p; i-- > 0;) {
            const double product = y[perm[p]] * A[perm[i]][p];
            y[perm[i]] = y[perm[i]] - product;
        }
    }
    x.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = y[perm[i]];
    return 0;
}

// The real Inverse gives the reference's bits on random dense operands.
TEST(RealInverse, MatchesReferenceRoundingOrder)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> coefficient(-1.0, 1.0);
    for (int trial = 0; trial < 50; ++trial) {
        RealMV A;
        for (BladeId id = 0; id < 8; ++id)
            if (trial % 5 == 0 || rng() % 4 != 0)
                A.coefficients[id] = coefficient(rng);
        if (!A.coefficients.count(0))
            A.coefficients[0] = 0.5;
        // The system over the full algebra (A's blades span it here when it
        // holds e1, e2, e3; otherwise compare over the span the library uses).
        GA::CBladeMask<RealBlade> maskA, maskX;
        for (const auto& [id, v] : A.coefficients)
            maskA.Add(id);
        GA::EvalProductBladeMask_GP(maskX, A, maskA, true, true);
        Kiv::CMatrix<double> M;
        GA::EvalProductMatrix_GP(M, A, maskX, maskX, maskX, true, 0, 0);
        const std::size_t n = M.RowCount();
        std::vector<double> y(n, 0.0), x;
        y[0] = 1.0;
        const int expected = ReferenceRealSolve(View(M), y, x);

        RealMV result;
        ASSERT_EQ(GA::Inverse(result, A), expected);
        if (expected != 0)
            continue;
        std::size_t k = 0;
        for (const auto [id, position] : maskX) {
            const double v = result.coefficients.at(id);
            EXPECT_EQ(std::signbit(v), std::signbit(x[k]));
            EXPECT_EQ(v, x[k]) << "blade " << id;
            ++k;
        }
    }
}

} // namespace
