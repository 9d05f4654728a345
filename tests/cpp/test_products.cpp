#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "algebra/products.h"
#include "tests/cpp/support.h"

using namespace KivTest;
namespace GA = Kiv::GA;

TEST(BladeSigns, ReorderSignCountsSwapsInBothConfigurations)
{
    EXPECT_EQ(GA::ReorderSign<RealBlade>(1, 2), 1);
    EXPECT_EQ(GA::ReorderSign<RealBlade>(2, 1), -1);
    EXPECT_EQ(GA::ReorderSign<RealBlade>(3, 3), -1);
    EXPECT_EQ(GA::ReorderSign<RealBlade>(7, 7), -1);
    EXPECT_EQ(GA::ReorderSign<IntBlade>(1023, 1023), -1);
    // Against the definition: count pairs (i in a, j in b) with i > j.
    for (BladeId a = 0; a < 1024; a += 7)
        for (BladeId b = 0; b < 1024; b += 5) {
            int swaps = 0;
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < i; ++j)
                    swaps += ((a >> i) & 1) && ((b >> j) & 1);
            ASSERT_EQ(GA::ReorderSign<IntBlade>(a, b), swaps % 2 ? -1 : 1) << a << " " << b;
        }
}

TEST(BladeSigns, ReverseAndConjugateByGrade)
{
    const BladeId byGrade[] = {0, 1, 3, 7, 15};
    const int expected[] = {1, 1, -1, -1, 1};
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(GA::ReverseSign(byGrade[g]), expected[g]);
        EXPECT_EQ(GA::ConjugateSign<IntBlade>(byGrade[g]), expected[g]);
    }
    EXPECT_EQ(GA::GetGrade<RealBlade>(7), 3u);
    EXPECT_EQ(GA::GetGrade<RealBlade>(8 | 1), 1u); // bits above N do not count
}

TEST(BladeSigns, InnerProductOfBlades)
{
    const auto p = GA::BladeInnerProduct<RealBlade>(2, 3);
    EXPECT_TRUE(p.admitted);
    EXPECT_EQ(p.id, 1u);
    EXPECT_EQ(p.sign, -1);
    EXPECT_FALSE(GA::BladeInnerProduct<RealBlade>(0, 3).admitted);
    EXPECT_FALSE(GA::BladeInnerProduct<RealBlade>(1, 2).admitted);
}

struct KernelCase {
    const char* name;
    void (*kernel)(IntMV&, const IntMV&, const IntMV&);
    IntMap a, b, before, expected;
};

TEST(ProductKernels, PlainKernelsKeepCancelledSumsAndZeroOldEntries)
{
    const KernelCase cases[] = {
        {"gp cancels", GA::GeometricProduct, {{1, 1}, {2, 1}}, {{1, 1}, {2, -1}}, {}, {{0, 0}, {3, -2}}},
        {"gp old entry", GA::GeometricProduct, {{1, 1}}, {{1, 1}}, {{4, 5}}, {{0, 1}, {4, 0}}},
        {"gp empty operand", GA::GeometricProduct, {}, {{1, 1}}, {{4, 5}}, {{4, 0}}},
        {"ip e1.e12", GA::InnerProduct, {{1, 1}}, {{3, 1}}, {}, {{2, 1}}},
        {"ip e12.e1", GA::InnerProduct, {{3, 1}}, {{1, 1}}, {}, {{2, -1}}},
        {"ip scalar", GA::InnerProduct, {{0, 2}}, {{1, 1}, {0, 3}}, {}, {}},
        {"ip e1.e1", GA::InnerProduct, {{1, 1}}, {{1, 1}}, {}, {{0, 1}}},
        {"op e1^e12", GA::OuterProduct, {{1, 1}}, {{3, 1}}, {}, {}},
        {"op e1^e2", GA::OuterProduct, {{1, 1}}, {{2, 1}}, {}, {{3, 1}}},
        {"op e2^e1", GA::OuterProduct, {{2, 1}}, {{1, 1}}, {}, {{3, -1}}},
        {"stored zero operand", GA::GeometricProduct, {{1, 0}}, {{2, 5}}, {}, {}},
    };
    for (const auto& c : cases) {
        IntMV r = Make<IntMV>(c.before);
        c.kernel(r, Make<IntMV>(c.a), Make<IntMV>(c.b));
        EXPECT_EQ(Entries(r), c.expected) << c.name;
    }
}

TEST(ProductKernels, InvolutionRowsMatchTermByTermInvolution)
{
    IntMV r, s;
    GA::GeometricProductRev(r, Make<IntMV>({{3, 1}}), true, Make<IntMV>({{1, 1}}), false);
    EXPECT_EQ(Entries(r), (IntMap{{2, 1}}));
    GA::GeometricProductRev(s, Make<IntMV>({{1, 1}}), true, Make<IntMV>({{2, 1}}), true);
    EXPECT_EQ(Entries(s), (IntMap{{3, 1}}));

    // Every flag pair equals the plain product of the involuted operands.
    const IntMV a = Make<IntMV>({{0, 2}, {1, 3}, {3, -5}, {7, 7}, {1023, 11}});
    const IntMV b = Make<IntMV>({{0, -1}, {2, 4}, {6, 9}, {15, -2}, {513, 6}});
    const auto rev = [](const IntMV& m) {
        IntMV out(m);
        for (auto& [id, v] : out.coefficients)
            v = GA::ReverseSign(id) * v;
        return out;
    };
    for (bool fa : {false, true})
        for (bool fb : {false, true}) {
            const IntMV left = fa ? rev(a) : a, right = fb ? rev(b) : b;
            IntMV expected[3], got[3];
            GA::GeometricProduct(expected[0], left, right);
            GA::GeometricProductConj(got[0], a, fa, b, fb);
            GA::InnerProduct(expected[1], left, right);
            GA::InnerProductRev(got[1], a, fa, b, fb);
            GA::OuterProduct(expected[2], left, right);
            GA::OuterProductRev(got[2], a, fa, b, fb);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(Entries(got[k]), Entries(expected[k])) << fa << fb << k;
        }
}

TEST(ProductKernels, BothFlagsNegateZerosToNegativeZeroInDoubles)
{
    RealMV r = Make<RealMV>({{3, 5.0}});
    GA::GeometricProductRev(r, Make<RealMV>({{1, 1.0}}), true, Make<RealMV>({{1, 1.0}}), true);
    ASSERT_EQ(r.coefficients.size(), 2u);
    EXPECT_EQ(r.coefficients.at(0), 1.0);
    EXPECT_TRUE(std::signbit(r.coefficients.at(3))); // the zeroed old e12 entry
    // An empty operand stops before the final negation.
    r = Make<RealMV>({{3, 5.0}});
    GA::GeometricProductRev(r, RealMV(), true, Make<RealMV>({{1, 1.0}}), true);
    EXPECT_FALSE(std::signbit(r.coefficients.at(3)));
}

TEST(ProductKernels, RealTermTestAndNaN)
{
    RealMV r;
    GA::GeometricProduct(r, Make<RealMV>({{0, 1e-6}}), Make<RealMV>({{0, 1e-6}}));
    EXPECT_TRUE(r.coefficients.empty()) << "a term of 1e-12 is negligible";
    GA::GeometricProduct(r, Make<RealMV>({{0, 1.5e-6}}), Make<RealMV>({{0, 1e-6}}));
    EXPECT_EQ(r.coefficients.size(), 1u);
    GA::GeometricProduct(r, Make<RealMV>({{0, NAN}, {1, 1.0}}), Make<RealMV>({{1, 2.0}}));
    EXPECT_TRUE(std::isnan(r.coefficients.at(1)));
    EXPECT_EQ(r.coefficients.at(0), 2.0);
}

TEST(ProductKernels, GeometricProductMod)
{
    struct Case {
        IntMap a, b;
        long m;
        IntMap expected;
    } cases[] = {
        {{{1, 3}}, {{1, 4}}, 5, {{0, 2}}},
        {{{0, 1}, {1, 1}}, {{0, 1}, {1, 4}}, 5, {{0, 0}, {1, 0}}},
        {{{0, 7}}, {{0, 3}}, 10, {{0, 1}}},
        {{{0, 7}, {1, 3}}, {{0, 3}, {2, 5}}, 1, {}},
        {{{0, 7}}, {{0, 3}}, -10, {{0, 1}}},
    };
    for (const auto& c : cases) {
        IntMV r;
        GA::GeometricProductMod(r, Make<IntMV>(c.a), Make<IntMV>(c.b), c.m, c.m);
        EXPECT_EQ(Entries(r), c.expected) << c.m;
    }
}

TEST(ProductKernels, GeometricProductModLandsInHalfSpaceAndMatchesExact)
{
    const IntMV a = Make<IntMV>({{0, 123}, {1, -77}, {3, 40}, {6, 1001}, {1023, -5}});
    const IntMV b = Make<IntMV>({{0, 9}, {2, 31}, {5, -64}, {7, 12}, {1022, 3}});
    IntMV exact;
    GA::GeometricProduct(exact, a, b);
    for (long m : {7L, 8L, 65521L}) {
        IntMV r;
        GA::GeometricProductMod(r, a, b, m, m);
        for (const auto& [id, v] : r.coefficients) {
            EXPECT_GT(v, -m / 2 - (m % 2 == 0 ? 0 : 1));
            EXPECT_LE(v, m / 2);
        }
        for (const auto& [id, v] : exact.coefficients) {
            const long want = Kiv::ReduceHalfSpace(v, m);
            EXPECT_EQ(r.coefficients.count(id) ? r.coefficients.at(id) : 0L, want) << id << " mod " << m;
        }
    }
}

TEST(Modular, ReduceHalfSpaceRangesAndExtremes)
{
    for (long v = -20; v <= 20; ++v) {
        const long r8 = Kiv::ReduceHalfSpace(v, 8L), r7 = Kiv::ReduceHalfSpace(v, 7L);
        EXPECT_TRUE(r8 >= -3 && r8 <= 4 && (v - r8) % 8 == 0) << v;
        EXPECT_TRUE(r7 >= -3 && r7 <= 3 && (v - r7) % 7 == 0) << v;
    }
    const long min = std::numeric_limits<long>::min();
    EXPECT_EQ(Kiv::ReduceHalfSpace(min, -1L), 0);
    EXPECT_EQ(Kiv::ReduceHalfSpace(min, 3L), Kiv::ReduceHalfSpace(min % 3, 3L));
}
