/*
 * Checks the error convention first: Fail raises a failure frame, and Guarded runs a callable,
 * returns its value and adds its own frame to failures passing through it. Then it checks
 * multivector basics on IntMV and RealMV: default precision, copies, Prune and the IsNegligible
 * interval it rests on, GetValue on absent ids, division by a scalar, GetMagnitude, and the printf
 * conversions from ValueFormatString.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "algebra/format.h"
#include "tests/cpp/support.h"

using namespace KivTest;
using Kiv::GA::GetMagnitude;

TEST(ErrorConvention, OwnAndWrappedFramesInnermostFirst)
{
    EXPECT_EQ(FailureText([] { Kiv::Fail("F", 12, "boom"); }), "F, line 12: boom");
    const auto twice = [] {
        Kiv::Guarded("Outer", 9, "outer failed",
                     [] { Kiv::Guarded("Inner", 5, "inner failed", [] { Kiv::Fail("Inner", 3, "bad"); }); });
    };
    // Frames read from the failing call outward: Fail's own frame, then Inner's guard, then
    // Outer's.
    EXPECT_EQ(FailureText(twice), "Inner, line 3: bad\nInner, line 5: inner failed\nOuter, line 9: outer failed");
}

TEST(ErrorConvention, GuardReturnsValueAndLetsForeignExceptionsThrough)
{
    EXPECT_EQ(Kiv::Guarded("F", 1, "m", [] { return 42; }), 42);
    // A thrown int is not a failure and passes the guard unchanged; a std::length_error is
    // wrapped, with its message standing as the innermost frame.
    EXPECT_THROW(Kiv::Guarded("F", 1, "m", [] { throw 7; }), int);
    EXPECT_EQ(FailureText([] { Kiv::Guarded("F", 1, "m", [] { throw std::length_error("too long"); }); }),
              "too long\nF, line 1: m");
}

TEST(Multivector, DefaultPrecisionAndIndependentCopies)
{
    EXPECT_EQ(IntMV().precision, 0);
    EXPECT_EQ(RealMV().precision, 1e-12);
    RealMV source = Make<RealMV>({{1, 2.0}});
    source.precision = 0.5;
    RealMV copy(source);
    copy.coefficients[1] = 3.0;
    EXPECT_EQ(source.coefficients.at(1), 2.0);
    // The copy owns its coefficients, so changing it leaves the source's 2.0, and the precision
    // travels with the copy.
    EXPECT_EQ(copy.precision, 0.5);
}

TEST(Multivector, PruneKeepsExactlyTheSignificantEntries)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = INFINITY;
    RealMV r = Make<RealMV>({{0, 0.0}, {1, -0.0}, {2, 1e-12}, {3, -1e-12}, {4, 5e-13}, {5, 1.1e-12}, {6, nan}, {7, -inf}});
    // With precision 1e-12 the bounds count as negligible: 0, -0, ±1e-12 and 5e-13 go and 1.1e-12
    // stays; NaN stays because it compares false against both bounds, and -inf lies outside, so
    // three entries remain.
    r.Prune();
    ASSERT_EQ(r.coefficients.size(), 3u);
    EXPECT_EQ(r.coefficients.at(5), 1.1e-12);
    EXPECT_TRUE(std::isnan(r.coefficients.at(6)));
    EXPECT_EQ(r.coefficients.at(7), -inf);

    IntMV i = Make<IntMV>({{0, 0}, {4, -1}, {9, 0}, {1023, 1}});
    // Integer precision 0 drops only exact zeros.
    i.Prune();
    EXPECT_EQ(Entries(i), (IntMap{{4, -1}, {1023, 1}}));
}

// The zero test against its definition, -p <= v <= p, on every pair of edge
// values: the integer form must not be fooled by wrapping sums or by the most
// negative precision, the double form by -0.0, infinities or NaN.
TEST(Multivector, IsNegligibleIsTheClosedIntervalOnEdgePairs)
{
    const long min = std::numeric_limits<long>::min(), max = std::numeric_limits<long>::max();
    const long ints[] = {min, min + 1, -2, -1, 0, 1, 2, max - 1, max};
    for (const long p : ints)
        for (const long v : ints)
            EXPECT_EQ(Kiv::IsNegligible(v, p), -p <= v && v <= p) << "v " << v << " p " << p;

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = INFINITY;
    const double reals[] = {0.0, -0.0, 1e-12, -1e-12, 1.0, -1.0, inf, -inf, nan, -nan};
    // With p = NaN no value is negligible, and with p = inf every non-NaN value is; -0.0 equals
    // 0.0, so it is negligible at p = 0.
    for (const double p : reals)
        for (const double v : reals)
            EXPECT_EQ(Kiv::IsNegligible(v, p), -p <= v && v <= p) << "v " << v << " p " << p;
}

TEST(Multivector, GetValueReturnsStoredZerosAndFailsOnAbsentIds)
{
    const IntMV m = Make<IntMV>({{3, 0}});
    EXPECT_EQ(m.GetValue(3), 0);
    // A stored zero is a value; an id never stored is a failure, not an implicit zero.
    EXPECT_EQ(FailureText([&] { m.GetValue(5); }), "GetValue, line 266: Invalid blade index");
}

TEST(Multivector, IntegerDivisionTruncatesKeepsZerosAndNeverTraps)
{
    // Truncation toward zero: 3 / 2 = 1, 1 / 2 = 0 stays stored, and -3 / 2 = -1.
    EXPECT_EQ(Entries(Make<IntMV>({{1, 3}, {2, 1}}) / 2L), (IntMap{{1, 1}, {2, 0}}));
    EXPECT_EQ(Entries(Make<IntMV>({{1, -3}}) / 2L), (IntMap{{1, -1}}));
    const long min = std::numeric_limits<long>::min();
    // Plain min / -1 overflows; the expected result is min itself, the wrapped negation.
    EXPECT_EQ(Entries(Make<IntMV>({{1, min}}) / -1L), (IntMap{{1, min}}));
    EXPECT_EQ(FailureText([] { Make<IntMV>({{1, 3}}) / 0L; }),
              "operator/, line 1248: Division by zero\n"
              "operator/, line 1255: Error evaluating division of multivector by scalar");
}

TEST(Multivector, RealDivisionByZeroGivesInfinitiesAndNaN)
{
    // Real division follows IEEE 754: 2 / 0 is inf, -1 / 0 is -inf and 0 / 0 is NaN, with no
    // failure.
    const RealMV q = Make<RealMV>({{1, 2.0}, {2, -1.0}, {4, 0.0}}) / 0.0;
    EXPECT_EQ(q.coefficients.at(1), INFINITY);
    EXPECT_EQ(q.coefficients.at(2), -INFINITY);
    EXPECT_TRUE(std::isnan(q.coefficients.at(4)));
}

TEST(Multivector, Magnitude)
{
    EXPECT_EQ(GetMagnitude(IntMV()), 0);
    // Integer magnitude takes the root of the sum of squares: 1 + 1 = 2 gives 1, and 9 + 0 + 16 =
    // 25 gives 5.
    EXPECT_EQ(GetMagnitude(Make<IntMV>({{1, 1}, {2, 1}})), 1);
    EXPECT_EQ(GetMagnitude(Make<IntMV>({{1, 3}, {2, 0}, {4, 4}})), 5);
    EXPECT_DOUBLE_EQ(GetMagnitude(Make<RealMV>({{1, 1.0}, {2, 1.0}})), std::sqrt(2.0));
    // 2^32 squared wraps to 0; 3037000500 squared wraps negative and has no root.
    EXPECT_EQ(GetMagnitude(Make<IntMV>({{1, 1L << 32}})), 0);
    EXPECT_EQ(FailureText([] { GetMagnitude(Make<IntMV>({{1, 3037000500L}})); }),
              "GetMagnitude, line 1290: Sum of squares exceeds the coefficient range");
}

TEST(Format, ConversionTexts)
{
    EXPECT_EQ(Kiv::ValueFormatString<int>(), "%d");
    EXPECT_EQ(Kiv::ValueFormatString<unsigned int>(), "%u");
    EXPECT_EQ(Kiv::ValueFormatString<float>(), "%g");
    // float and double share the same %g conversion.
    EXPECT_EQ(Kiv::ValueFormatString<double>(), "%g");
    EXPECT_EQ(Kiv::ValueFormatString<long>(), "%ld");
    EXPECT_EQ(Kiv::ValueFormatString<unsigned long>(), "%lu");
}
