/*
 * Tests reverse, conjugate, grade projection, grade listing, the right and left duals and the
 * versor product, for integer and real multivectors. The grade of a blade id is read as its number
 * of set bits. Each involution returns a new multivector that keeps stored zeros and the operand's
 * precision. The duals and VersorProduct write into an output argument.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "algebra/involutions.h"
#include "tests/cpp/support.h"

using namespace KivTest;
namespace GA = Kiv::GA;

TEST(Involutions, ReverseAndConjugateNegateGrades2And3Mod4KeepingZerosAndPrecision)
{
    // grades 0, 1, 2, 3, 4, 6, 7 and a stored zero of grade 2
    IntMV A = Make<IntMV>({{0, 1}, {1, 2}, {3, 3}, {7, 4}, {15, 5}, {63, 6}, {127, 7}, {5, 0}});
    A.precision = 3;
    // Grades 2, 3, 6 and 7 are 2 or 3 mod 4 and are negated. Grades 0, 1 and 4 are kept, and the
    // stored zero of id 5 stays.
    const IntMap expected{{0, 1}, {1, 2}, {3, -3}, {5, 0}, {7, -4}, {15, 5}, {63, -6}, {127, -7}};
    for (const IntMV& r : {GA::GetReverse(A), GA::GetConjugate(A)}) {
        EXPECT_EQ(Entries(r), expected);
        EXPECT_EQ(r.precision, 3);
    }
}

TEST(Involutions, NegatedRealZeroBecomesMinusZero)
{
    // Negation is applied even to a stored 0.0, which gives -0.0.
    for (const RealMV& r : {GA::GetReverse(Make<RealMV>({{3, 0.0}})), GA::GetConjugate(Make<RealMV>({{3, 0.0}}))}) {
        ASSERT_EQ(r.coefficients.size(), 1u);
        EXPECT_TRUE(std::signbit(r.coefficients.at(3)));
    }
}

TEST(Involutions, GradeProjectionKeepsStoredZerosAndPrecision)
{
    IntMV A = Make<IntMV>({{0, 5}, {1, 0}, {2, 3}, {3, 1}});
    A.precision = 2;
    const struct {
        std::int32_t k;
        IntMap expected;
    } cases[] = {{1, {{1, 0}, {2, 3}}}, {0, {{0, 5}}}, {2, {{3, 1}}}, {11, {}}, {-1, {}}};
    for (const auto& c : cases) {
        const IntMV r = GA::GetGradeProjection(A, c.k);
        EXPECT_EQ(Entries(r), c.expected) << c.k;
        EXPECT_EQ(r.precision, 2);
    }
}

TEST(Involutions, GradesListsSignificantGradesOnce)
{
    // The stored zero of grade 0 is not listed, and the two grade-2 ids give grade 2 once.
    EXPECT_EQ(GA::GetGrades(Make<IntMV>({{0, 0}, {3, 5}, {5, 2}})), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(GA::GetGrades(IntMV{}), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(GA::GetGrades(Make<IntMV>({{7, 1}, {0, 2}, {1, 3}, {2, 4}})), (std::vector<std::uint32_t>{0, 1, 3}));
    // 1e-12 is dropped and 1.1e-12 kept, a NaN scalar counts as significant, and the grades come
    // sorted ascending.
    EXPECT_EQ(GA::GetGrades(Make<RealMV>({{1, 1e-12}, {3, 1.1e-12}, {0, NAN}})), (std::vector<std::uint32_t>{0, 2}));
}

TEST(Duals, RealWorkedValues)
{
    const struct {
        RealMap a, dual, leftDual;
    } cases[] = {
        {{{3, 1.0}}, {{4, 1.0}}, {{4, -1.0}}},   // e12 -> e3, -e3: the cross product and its negative
        {{{1, 1.0}}, {{6, -1.0}}, {{6, 1.0}}},   // e1 -> -e23, +e23
        {{{0, 1.0}}, {{7, -1.0}}, {{7, 1.0}}},   // 1 -> -e123, +e123
        {{{7, 2.0}}, {{0, 2.0}}, {{0, -2.0}}},
    };
    for (const auto& c : cases) {
        const RealMV a = Make<RealMV>(c.a);
        RealMV d, l;
        GA::GetDual(d, a);
        GA::GetLeftDual(l, a);
        EXPECT_EQ(Entries(d), c.dual);
        EXPECT_EQ(Entries(l), c.leftDual);
    }
    RealMV d;
    // The dual of a stored 0.0 scalar is kept at e123 as -0.0.
    GA::GetDual(d, Make<RealMV>({{0, 0.0}}));
    ASSERT_EQ(d.coefficients.count(7), 1u);
    EXPECT_TRUE(std::signbit(d.coefficients.at(7)));
}

TEST(Duals, IntegerDualIsTimesMinusIAndLeftDualIsIFromTheLeft)
{
    IntMV I = Make<IntMV>({{1023, 1}});
    IntMV minusI = Make<IntMV>({{1023, -1}});
    IntMV A;
    // Every 37th id gets coefficient id - 500, so the operand has coefficients of both signs.
    for (BladeId id = 0; id < 1024; id += 37)
        A.coefficients[id] = static_cast<long>(id) - 500;
    IntMV d, l, expectedD, expectedL, dd;
    GA::GetDual(d, A);
    GA::GetLeftDual(l, A);
    GA::GeometricProduct(expectedD, A, minusI);
    GA::GeometricProduct(expectedL, I, A);
    EXPECT_EQ(Entries(d), Entries(expectedD));
    EXPECT_EQ(Entries(l), Entries(expectedL));
    // Applying the dual twice multiplies by (-I)(-I) = I², which is -1 for ten dimensions, so each
    // coefficient comes back negated.
    GA::GetDual(dd, d);
    for (const auto& [id, v] : A.coefficients)
        EXPECT_EQ(dd.coefficients.at(id), -v) << id;

    const struct {
        BladeId id;
        IntMap dual, leftDual;
    } cases[] = {
        {0, {{1023, -1}}, {{1023, 1}}},
        {1, {{1022, -1}}, {{1022, -1}}},
        {2, {{1021, 1}}, {{1021, 1}}},
    };
    for (const auto& c : cases) {
        IntMV r;
        GA::GetDual(r, Make<IntMV>({{c.id, 1}}));
        EXPECT_EQ(Entries(r), c.dual) << c.id;
        GA::GetLeftDual(r, Make<IntMV>({{c.id, 1}}));
        EXPECT_EQ(Entries(r), c.leftDual) << c.id;
    }
}

TEST(Duals, ReplaceTheResultAndTakeTheOperandsPrecision)
{
    IntMV A = Make<IntMV>({{3, 2}});
    A.precision = 4;
    // Both dual functions drop the result's old id-1 entry, store e12's dual at id 1020 and
    // replace the precision with A's.
    for (auto dual : {&GA::GetDual<long, IntBlade>, &GA::GetLeftDual<long, IntBlade>}) {
        IntMV r = Make<IntMV>({{1, 9}});
        r.precision = 1;
        dual(r, A);
        EXPECT_EQ(r.coefficients.size(), 1u);
        EXPECT_EQ(r.coefficients.count(1020), 1u);
        EXPECT_EQ(r.precision, 4);
    }
}

TEST(VersorProduct, UnnormalisedSandwichKeepingOldEntriesAsZeros)
{
    const struct {
        IntMap v, b, before, expected;
    } cases[] = {
        {{{1, 1}}, {{2, 1}}, {}, {{2, -1}}},
        {{{0, 2}}, {{1, 1}}, {}, {{1, 4}}},
        {{{1, 1}}, {{2, 1}}, {{4, 5}}, {{2, -1}, {4, 0}}},
        {{{1, 1}, {2, 1}}, {{1, 1}}, {}, {{1, 0}, {2, 2}}},  // (e1+e2) e1 (e1+e2): the e1 terms cancel
        {{{0, 1}, {3, 1}}, {{1, 1}}, {}, {{1, 0}, {2, -2}}}, // (1+e12) e1 (1-e12): V B V would give 2 e1
    };
    for (const auto& c : cases) {
        IntMV r = Make<IntMV>(c.before);
        GA::VersorProduct(r, Make<IntMV>(c.v), Make<IntMV>(c.b));
        EXPECT_EQ(Entries(r), c.expected);
    }
}
