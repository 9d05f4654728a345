/*
 * Tests blade factorization into vectors, the join and meet of blades, and versor factorization
 * into a scale and vector factors. It covers the integer build, with long coefficients and
 * truncating division, and the real build. Failure texts are the inner message followed by a
 * FactorizeBlade or FactorizeVersor frame. A FactorizeBlade failure reached through
 * FactorizeVersor carries both frames, inner first. Factor lists are compared as ordered
 * coefficient maps, so stored zeros left by truncation count.
 */
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "algebra/factorization.h"
#include "tests/cpp/support.h"

using namespace KivTest;
namespace GA = Kiv::GA;

namespace {

// Maps each factor to its entry map in order, so two factor lists compare element by element.
template <class MV>
std::vector<EntryMap<MV>> AllEntries(const std::vector<MV>& factors)
{
    std::vector<EntryMap<MV>> out;
    for (const MV& f : factors)
        out.push_back(Entries(f));
    return out;
}

// These are appended after the inner message, each with its own leading newline.
const std::string kFactorizeFrame = "\nFactorizeBlade, line 481: Error factorizing blade";
const std::string kVersorFrame = "\nFactorizeVersor, line 806: Error factorizing versor";

} // namespace

// Factors in both builds: every case has unit coefficients, so the integer
// truncation agrees with the real division.
TEST(FactorizeBlade, UnitBladesInBothBuilds)
{
    const struct {
        IntMap blade;
        std::vector<IntMap> factors;
    } cases[] = {
        {{{3, 1}}, {{{2, 1}}, {{1, -1}}}},
        {{{3, 5}}, {{{2, 1}}, {{1, -1}}}},
        {{{3, -1}}, {{{2, -1}}, {{1, -1}}}},
        {{{7, 1}}, {{{4, -1}}, {{2, -1}}, {{1, -1}}}},
        {{{1, 3}}, {{{1, 1}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AllEntries(GA::FactorizeBlade(Make<IntMV>(c.blade))), c.factors);
        // The real operand is built from the same map, and each expected id is looked up with
        // at(), so an id missing from a factor fails the test.
        const auto factors = GA::FactorizeBlade(Make<RealMV>(RealMap(c.blade.begin(), c.blade.end())));
        ASSERT_EQ(factors.size(), c.factors.size());
        for (std::size_t i = 0; i < factors.size(); ++i)
            for (const auto& [id, v] : c.factors[i])
                EXPECT_EQ(factors[i].coefficients.at(id), static_cast<double>(v));
    }
}

TEST(FactorizeBlade, IntegerTruncationLeavesStoredZeros)
{
    const struct {
        IntMap blade;
        std::vector<IntMap> factors;
    } cases[] = {
        {{{1, 3}, {2, 4}}, {{{1, 0}, {2, 0}}}},
        {{{3, 3}, {5, 4}}, {{{2, 0}, {4, 0}}, {{1, -1}}}},
        {{{3, 1}, {5, 1}}, {{{2, 1}, {4, 1}}, {{1, -1}}}},  // |(1, 1)| truncates to 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllEntries(GA::FactorizeBlade(Make<IntMV>(c.blade))), c.factors);
    // An unusual precision such as -1 is copied into every factor.
    IntMV p = Make<IntMV>({{3, 1}});
    p.precision = -1;
    for (const IntMV& f : GA::FactorizeBlade(p))
        EXPECT_EQ(f.precision, -1);
}

TEST(FactorizeBlade, NullSpaceSearchWhenEveryProbeIsNegligible)
{
    // Every probe of 2e-7 e12 has a sum of squares of 4e-14.
    EXPECT_EQ(AllEntries(GA::FactorizeBlade(Make<RealMV>({{3, 2e-7}}))),
              (std::vector<RealMap>{{{1, 1.0}}, {{2, 1.0}}}));

    // Integer squares that wrap to 0 make the probes fail too; the search
    // pivots on INT64_MIN and the remainder's wrapped magnitude is 0.
    const long min = std::numeric_limits<long>::min();
    EXPECT_EQ(FailureText([&] { GA::FactorizeBlade(Make<IntMV>({{3, min}, {5, 1L << 32}})); }),
              "FactorizeBlade, line 471: Remaining factor has zero magnitude after peeling off factors" +
                  kFactorizeFrame);
    // A full-rank 2-form in 10 dimensions: x ^ R = 0 has no solution.
    const long c = 1L << 32;
    EXPECT_EQ(FailureText([&] {
                  // The operand is five bivectors on disjoint index pairs, from e1e2 up to e9e10,
                  // each with coefficient 2^32.
                  GA::FactorizeBlade(Make<IntMV>({{3, c}, {12, c}, {48, c}, {192, c}, {768, c}}));
              }),
              "FactorizeBlade, line 413: Cannot factorize blade: no factor vector found" + kFactorizeFrame);
}

TEST(FactorizeBlade, OperandsThatAreNotBlades)
{
    // Mixed grades give the first message. A blade with no grade of at least 1 gives the second,
    // which covers a scalar, an empty map and an all-zero map.
    const std::string mixed = "operator(), line 200: All non-zero components of the blade must be of the same grade";
    const std::string noGrade = "FactorizeBlade, line 208: Blade must have grade >= 1";
    const struct {
        IntMap blade;
        std::string expected;
    } cases[] = {
        {{{0, 1}, {3, 1}}, mixed + kFactorizeFrame},
        {{{1, 1}, {3, 0}, {6, 2}}, mixed + kFactorizeFrame},
        {{{0, 2}}, noGrade + kFactorizeFrame},
        {{}, noGrade + kFactorizeFrame},
        {{{0, 0}, {3, 0}}, noGrade + kFactorizeFrame},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureText([&] { GA::FactorizeBlade(Make<IntMV>(c.blade)); }), c.expected);
}

TEST(JoinMeet, Values)
{
    const struct {
        IntMap a, b, join;
    } intJoins[] = {
        {{{1, 1}}, {{2, 1}}, {{3, 1}}},
        {{{1, 1}}, {{1, 1}}, {{1, 1}}},
        {{{0, 2}}, {{4, 1}}, {{4, 1}}},
        {{{4, 1}}, {{0, 2}}, {{4, 1}}},
        {{{1, 1}}, {{1, 3}, {2, 4}}, {{1, 1}}},  // the factor {e1: 0, e2: 0} adds nothing
    };
    for (const auto& c : intJoins)
        EXPECT_EQ(Entries(GA::Join(Make<IntMV>(c.a), Make<IntMV>(c.b))), c.join);
    // In reals, e1 wedged with the normalised 0.6 e1 + 0.8 e2 gives 0.8 e12, which is scaled to a
    // unit coefficient.
    EXPECT_EQ(Entries(GA::Join(Make<RealMV>({{1, 1.0}}), Make<RealMV>({{1, 3.0}, {2, 4.0}}))), (RealMap{{3, 1.0}}));
    EXPECT_EQ(Entries(GA::Meet(Make<RealMV>({{3, 1.0}}), Make<RealMV>({{6, 1.0}}))), (RealMap{{2, 1.0}}));
    // The meet of e12 with itself comes out as -e12, in both builds.
    EXPECT_EQ(Entries(GA::Meet(Make<RealMV>({{3, 1.0}}), Make<RealMV>({{3, 1.0}}))), (RealMap{{3, -1.0}}));
    EXPECT_EQ(Entries(GA::Meet(Make<IntMV>({{3, 1}}), Make<IntMV>({{3, 1}}))), (IntMap{{3, -1}}));
}

TEST(JoinMeet, ResultPrecisionFollowsTheOperandThatIsKept)
{
    // Builds a unit blade of the given id with the given precision.
    const auto withPrecision = [](BladeId id, double precision) {
        RealMV m = Make<RealMV>({{id, 1.0}});
        m.precision = precision;
        return m;
    };
    const struct {
        BladeId a, b;
        double expected;
    } joins[] = {
        {1, 2, 0.25},  // equal grades: a copy of A
        {1, 3, 0.5},   // the higher grade: a copy of B
        {0, 4, 0.5},   // a scalar A: B normalised
        {4, 0, 0.25},  // a scalar B: A normalised
    };
    // Every A has precision 0.25 and every B has 0.5, so the expected value names the operand that
    // was kept.
    for (const auto& c : joins)
        EXPECT_EQ(GA::Join(withPrecision(c.a, 0.25), withPrecision(c.b, 0.5)).precision, c.expected) << c.a << c.b;
    // The meet keeps the precision of the join of the duals.
    const struct {
        BladeId a, b;
        double expected;
    } meets[] = {{3, 6, 0.25}, {1, 3, 0.25}, {3, 1, 0.5}};
    for (const auto& c : meets)
        EXPECT_EQ(GA::Meet(withPrecision(c.a, 0.25), withPrecision(c.b, 0.5)).precision, c.expected) << c.a << c.b;
}

TEST(JoinMeet, ZeroMagnitudes)
{
    const std::string joinFrame = "\nJoin, line 624: Error computing blade join";
    // Empty operands fail at a different site than the underflow case below.
    EXPECT_EQ(FailureText([] { GA::Join(IntMV{}, IntMV{}); }), "Join, line 554: Join result has zero magnitude" + joinFrame);
    // Significant under precision 0, yet every square underflows.
    RealMV tiny = Make<RealMV>({{1, 1e-300}});
    tiny.precision = 0;
    EXPECT_EQ(FailureText([&] { GA::Join(tiny, Make<RealMV>({{2, 1.0}})); }),
              "Join, line 605: Join result has zero magnitude" + joinFrame);
    // The join of the duals truncates to zeros.
    EXPECT_EQ(FailureText([] { GA::Meet(Make<IntMV>({{1, 3}, {2, 4}}), Make<IntMV>({{1023, 1}})); }),
              "Meet, line 675: Meet result has zero magnitude\nMeet, line 682: Error computing blade meet");
    // The failure comes from the inner Join, so Join's frame comes before Meet's.
    EXPECT_EQ(FailureText([] { GA::Meet(IntMV{}, IntMV{}); }),
              "Join, line 554: Join result has zero magnitude" + joinFrame +
                  "\nMeet, line 682: Error computing blade meet");
}

TEST(FactorizeVersor, ScaleAndFactors)
{
    const struct {
        IntMap versor, scale;
        std::vector<IntMap> factors;
    } cases[] = {
        {{{3, 1}}, {{0, 1}}, {{{2, 1}}, {{1, 1}}}},
        {{{1, 2}}, {{0, 2}}, {{{1, 1}}}},
        {{{1, 1}}, {{0, 1}}, {{{1, 1}}}},
        {{}, {{0, 1}}, {}},
        {{{0, 5}}, {{0, 5}}, {}},
        {{{0, 0}}, {{0, 1}}, {}},
    };
    for (const auto& c : cases) {
        IntMV v = Make<IntMV>(c.versor);
        // Precision is 0 for every case; even so, the stored zero scalar gives scale 1.
        v.precision = 0;
        const auto [scale, factors] = GA::FactorizeVersor(v);
        EXPECT_EQ(Entries(scale), c.scale);
        EXPECT_EQ(AllEntries(factors), c.factors);
    }
    // Scale and factors carry V's precision, also the scale 1 put in for a
    // negligible scalar part.
    for (RealMV v : {Make<RealMV>({{3, 1.0}}), RealMV{}}) {
        v.precision = 0.25;
        const auto [scale, factors] = GA::FactorizeVersor(v);
        EXPECT_EQ(scale.precision, 0.25);
        for (const RealMV& f : factors)
            EXPECT_EQ(f.precision, 0.25);
    }
    RealMV negligible = Make<RealMV>({{0, 1e-13}});
    negligible.precision = 1e-12;
    // A scalar below the precision is replaced by scale 1.
    EXPECT_EQ(Entries(GA::FactorizeVersor(negligible).first), (RealMap{{0, 1.0}}));
}

TEST(FactorizeVersor, NonVersorsAndZeroFactorsFail)
{
    const std::string bound = "FactorizeVersor, line 781: Multivector is not a versor: factorization does not end";
    // 1 - e2 mixes grades 0 and 1, and the factoring loop reaches its bound in both builds.
    EXPECT_EQ(FailureText([] { GA::FactorizeVersor(Make<IntMV>({{0, 1}, {2, -1}})); }), bound + kVersorFrame);
    EXPECT_EQ(FailureText([] { GA::FactorizeVersor(Make<RealMV>({{0, 1.0}, {2, -1.0}})); }), bound + kVersorFrame);
    // The normalised factor of 3 e1 + 4 e2 truncates to all zeros.
    EXPECT_EQ(FailureText([] { GA::FactorizeVersor(Make<IntMV>({{1, 3}, {2, 4}})); }),
              "FactorizeVersor, line 790: Versor factor has zero magnitude" + kVersorFrame);
    // The square of 2^32 wraps to 0, so the FactorizeBlade failure comes up with both frames.
    EXPECT_EQ(FailureText([] { GA::FactorizeVersor(Make<IntMV>({{3, 1L << 32}})); }),
              "FactorizeBlade, line 471: Remaining factor has zero magnitude after peeling off factors" +
                  kFactorizeFrame + kVersorFrame);
}
