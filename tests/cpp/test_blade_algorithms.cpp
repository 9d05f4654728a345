/*
 * Tests the blade inverse, pseudo-inverse, projection and rejection for integer and real
 * multivectors. Each check compares the full coefficient map, so stored zeros count, and checks
 * the precision the result carries. Expected failure texts are built by layers: each calling
 * function adds a newline and its own frame to the inner message, and FailureText must give back
 * that whole chain exactly.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "algebra/blade_algorithms.h"
#include "tests/cpp/support.h"

using namespace KivTest;
namespace GA = Kiv::GA;

// The inner check's message comes first and the wrapping frame follows it. The pseudo-inverse and
// projection texts below follow the same pattern.
const char* const kNotInvertible = "InverseBlade, line 70: Blade is not invertible: IP(A, reverse(A)) is zero\n"
                                   "InverseBlade, line 79: Error computing blade inverse";
const char* const kNotPseudoInvertible =
    "PseudoInverseBlade, line 130: Blade is not pseudo-invertible: IP(A, conjugate(A)) is zero\n"
    "PseudoInverseBlade, line 139: Error computing blade pseudo-inverse";
// Project's frame ends both projection texts. Reject puts one more frame on top of them, which the
// FailureFrames test appends.
const char* const kBadA = "operator(), line 1002: A_k contains a component whose grade is not in [1, grade(N_l)]\n"
                          "Project, line 1012: Error computing blade projection";
const char* const kMixedN = "operator(), line 976: N_l must have components of only one grade\n"
                            "Project, line 1012: Error computing blade projection";

TEST(BladeInverse, ValuesAndTruncation)
{
    const struct {
        IntMap a, expected;
    } intCases[] = {
        {{{3, 1}}, {{3, -1}}},
        {{{1, 2}}, {{1, 0}}},  // truncated quotient, stored
        {{{1, 1}, {2, 0}}, {{1, 1}, {2, 0}}},
    };
    // Each case is checked against both functions. The involution tests give reverse and conjugate
    // the same map, so the two quotients agree.
    for (const auto& c : intCases) {
        const IntMV a = Make<IntMV>(c.a);
        EXPECT_EQ(Entries(GA::InverseBlade(a)), c.expected);
        EXPECT_EQ(Entries(GA::PseudoInverseBlade(a)), c.expected);
    }
    const struct {
        RealMap a, expected;
    } realCases[] = {
        {{{3, 1.0}}, {{3, -1.0}}},
        {{{1, 2.0}}, {{1, 0.5}}},
        {{{1, 0x1p-10}}, {{1, 1024.0}}},
        {{{1, 1.0}, {3, 1.0}}, {{1, 0.5}, {3, -0.5}}},  // mixed grades are not rejected
    };
    for (const auto& c : realCases) {
        const RealMV a = Make<RealMV>(c.a);
        EXPECT_EQ(Entries(GA::InverseBlade(a)), c.expected);
        EXPECT_EQ(Entries(GA::PseudoInverseBlade(a)), c.expected);
    }
    IntMV p = Make<IntMV>({{3, 1}});
    // An unusual precision such as -1 passes through to the inverse unchanged.
    p.precision = -1;
    EXPECT_EQ(GA::InverseBlade(p).precision, -1);
}

TEST(BladeInverse, ZeroScalarFailsWithTwoFrames)
{
    // A scalar, an empty multivector and a vector with a tiny square, 2^-42, all reach the
    // zero-inner-product message.
    const RealMV cases[] = {Make<RealMV>({{0, 2.0}}), RealMV{}, Make<RealMV>({{1, 0x1p-21}})};
    for (const RealMV& a : cases) {
        EXPECT_EQ(FailureText([&] { GA::InverseBlade(a); }), kNotInvertible);
        EXPECT_EQ(FailureText([&] { GA::PseudoInverseBlade(a); }), kNotPseudoInvertible);
    }
    EXPECT_EQ(FailureText([] { GA::InverseBlade(Make<IntMV>({{0, 2}})); }), kNotInvertible);
}

TEST(BladeProjection, ProjectAndRejectOntoABlade)
{
    // N is e12, so A's e1 and e2 parts lie in it and its e3 part does not. Reject is A minus the
    // projection, so e1 and e2 cancel to stored zeros.
    const RealMV A = Make<RealMV>({{1, 1.0}, {2, 1.0}, {4, 1.0}});
    const RealMV N = Make<RealMV>({{3, 1.0}});
    EXPECT_EQ(Entries(GA::Project(A, N)), (RealMap{{1, 1.0}, {2, 1.0}}));
    EXPECT_EQ(Entries(GA::Reject(A, N)), (RealMap{{1, 0.0}, {2, 0.0}, {4, 1.0}}));  // cancelled, stored

    // Rejection inserts the negated projection where A holds nothing.
    const RealMV B = Make<RealMV>({{2, 3.0}});
    const RealMV V = Make<RealMV>({{1, 1.0}, {2, 1.0}});
    // (3 e2 · V) = 3 and V's inverse is V/2, so the projection is 1.5 (e1 + e2). The rejection is
    // 3 e2 minus that.
    EXPECT_EQ(Entries(GA::Project(B, V)), (RealMap{{1, 1.5}, {2, 1.5}}));
    EXPECT_EQ(Entries(GA::Reject(B, V)), (RealMap{{1, -1.5}, {2, 1.5}}));

    // Integer inverses truncate: onto 2 e1 nothing survives; onto e1 A's e1 part does.
    const IntMV C = Make<IntMV>({{1, 5}, {2, 7}});
    // The inverse of 2 e1 is 2/4, truncated to 0, so no coefficient of the product remains.
    EXPECT_EQ(Entries(GA::Project(C, Make<IntMV>({{1, 2}}))), IntMap{});
    EXPECT_EQ(Entries(GA::Project(C, Make<IntMV>({{1, 1}}))), (IntMap{{1, 5}}));
}

TEST(BladeProjection, NegligibleBladeGivesEmptyResultWithAsPrecision)
{
    RealMV A = Make<RealMV>({{0, 5.0}, {1, 1.0}});
    A.precision = 0.5;
    // N's coefficients are negligible, and their mixed grades are not rejected. Project returns an
    // empty result rather than failing, and keeps A's precision.
    const RealMV r = GA::Project(A, Make<RealMV>({{1, 1e-13}, {3, -1e-12}}));
    EXPECT_TRUE(r.coefficients.empty());
    EXPECT_EQ(r.precision, 0.5);
}

TEST(BladeProjection, ResultsCarryAsPrecision)
{
    RealMV A = Make<RealMV>({{1, 1.0}, {2, 1.0}});
    A.precision = 0.25;
    RealMV N = Make<RealMV>({{1, 1.0}});
    N.precision = 0.5;
    std::vector<RealMV> projected, rejected;
    GA::Project(projected, N, {A});
    GA::Reject(rejected, N, {A});
    // All four results, single and vector forms, carry A's 0.25 and not N's 0.5.
    for (const RealMV& r : {GA::Project(A, N), GA::Reject(A, N), projected.at(0), rejected.at(0)})
        EXPECT_EQ(r.precision, 0.25);
}

TEST(BladeProjection, FailureFrames)
{
    const RealMV e1 = Make<RealMV>({{1, 1.0}});
    const struct {
        RealMV a, n;
        std::string expected;
    } cases[] = {
        {Make<RealMV>({{0, 5.0}}), e1, kBadA},
        {Make<RealMV>({{3, 1.0}}), e1, kBadA},
        {Make<RealMV>({{0, 1e-13}, {1, 2.0}}), e1, "<no error>"},  // negligible scalar passes
        {Make<RealMV>({{0, 5.0}}), Make<RealMV>({{1, 1.0}, {3, 1.0}}), kMixedN},
        {RealMV{}, Make<RealMV>({{0, 2.0}}),
         std::string(kNotPseudoInvertible) + "\nProjectUnsafe, line 887: Error computing blade projection" +
             "\nProject, line 1012: Error computing blade projection"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureText([&] { GA::Project(c.a, c.n); }), c.expected);
        const std::string rejected = FailureText([&] { GA::Reject(c.a, c.n); });
        // The passing case only shows that Project succeeds; Reject's text is not checked for it.
        if (c.expected != "<no error>") {
            EXPECT_EQ(rejected, c.expected + "\nReject, line 1148: Error computing blade rejection");
        }
    }
}

TEST(BladeProjection, VectorFormsFillInOrderAndStopAtTheFirstFailure)
{
    const IntMV N = Make<IntMV>({{1, 1}});
    // out starts with three entries, so the empty input list shows that Project clears it.
    std::vector<IntMV> out(3, Make<IntMV>({{5, 5}}));
    GA::Project(out, N, {});
    EXPECT_TRUE(out.empty());

    const std::vector<IntMV> As{Make<IntMV>({{1, 4}, {2, 1}}), Make<IntMV>({{2, 3}})};
    // Onto e1, 4 e1 + e2 keeps e2 and cancels e1 to a stored zero, while 3 e2 is left unchanged.
    GA::Reject(out, N, As);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(Entries(out[0]), (IntMap{{1, 0}, {2, 1}}));
    EXPECT_EQ(Entries(out[1]), (IntMap{{2, 3}}));

    const std::vector<IntMV> failing{Make<IntMV>({{1, 4}}), Make<IntMV>({{0, 1}}), Make<IntMV>({{1, 9}})};
    out.clear();
    // The scalar second operand fails, and the vector form adds its own frame. out already has one
    // slot per input: the first slot is filled, and the slot after the failure stays empty.
    EXPECT_EQ(FailureText([&] { GA::Project(out, N, failing); }),
              std::string(kBadA) + "\nProject, line 1046: Error computing blade projection");
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(Entries(out[0]), (IntMap{{1, 4}}));
    EXPECT_TRUE(out[2].coefficients.empty());
    // Reject's vector form stacks two frames: the one from the single Reject it calls and its own.
    EXPECT_EQ(FailureText([&] { GA::Reject(out, N, failing); }),
              std::string(kBadA) + "\nReject, line 1148: Error computing blade rejection" +
                  "\nReject, line 1180: Error computing blade rejection");
}
