/*
 * Tests CBladeMask, a fixed-size set of blade ids, in the integer configuration (ids below 1024)
 * and the real one (ids below 8). Iteration yields (id, position) pairs in ascending id order,
 * where position is the id's rank among the members. GetIndex reports the same rank, and the
 * ToMatrix/ToMultivector conversions use it as the row of a one-column matrix. Add and Contains
 * ignore ids past the configuration, but GetIndex fails on them. CBladeMaskIndex is checked
 * against GetIndex's scan for membership, position and failure text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "algebra/blade_mask.h"
#include "tests/cpp/support.h"

using namespace KivTest;
using Kiv::CMatrix;
using Kiv::GA::CBladeMask;
using Kiv::GA::ToBladeMask;
using Kiv::GA::ToMatrix;
using Kiv::GA::ToMultivector;

namespace {

// Collects the pairs the range-for yields, so a comparison sees both the order and the positions.
template <class Blade>
std::vector<std::pair<BladeId, unsigned>> Walk(const CBladeMask<Blade>& mask)
{
    std::vector<std::pair<BladeId, unsigned>> members;
    for (const auto [id, position] : mask)
        members.emplace_back(id, position);
    return members;
}

} // namespace

TEST(BladeMask, WordCountsPerConfiguration)
{
    EXPECT_EQ(CBladeMask<IntBlade>::W, 32u);
    EXPECT_EQ(CBladeMask<IntBlade>::B, 32u);
    EXPECT_EQ(CBladeMask<RealBlade>::W, 1u);
    EXPECT_EQ(CBladeMask<RealBlade>::B, 8u);
    static_assert(sizeof(CBladeMask<IntBlade>) == 32 * 4, "held by value");
}

TEST(BladeMask, ListIsReadAsASet)
{
    // Duplicates collapse and list order does not matter, so {3, 1, 3} equals {1, 3}.
    const auto mask = ToBladeMask<IntBlade>({3, 1, 3});
    EXPECT_EQ(mask, ToBladeMask<IntBlade>({1, 3}));
    EXPECT_NE(mask, ToBladeMask<IntBlade>({1}));
    EXPECT_EQ(mask.Count(), 2u);
    EXPECT_TRUE(mask.Contains(3));
    EXPECT_FALSE(mask.Contains(2));
    EXPECT_EQ(Walk(mask), (std::vector<std::pair<BladeId, unsigned>>{{1, 0}, {3, 1}}));

    const auto empty = ToBladeMask<IntBlade>({});
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_TRUE(Walk(empty).empty());
}

TEST(BladeMask, IterationCrossesWordsInAscendingOrder)
{
    // The ids sit on both sides of the 31/32 and 63/64 boundaries, and the walk still yields them
    // in ascending order with consecutive positions.
    EXPECT_EQ(Walk(ToBladeMask<IntBlade>({1023, 32, 31, 0, 64})),
              (std::vector<std::pair<BladeId, unsigned>>{{0, 0}, {31, 1}, {32, 2}, {64, 3}, {1023, 4}}));
    EXPECT_EQ(Walk(ToBladeMask<RealBlade>({7, 0, 4})),
              (std::vector<std::pair<BladeId, unsigned>>{{0, 0}, {4, 1}, {7, 2}}));
}

TEST(BladeMask, GetIndexGivesMembershipAndPosition)
{
    struct Case {
        BladeId id;
        bool member;
        unsigned index;
    };
    const auto small = ToBladeMask<IntBlade>({1, 3});
    // index is always overwritten, even for non-members, with the number of members below the id.
    // For example, 2 gives 1 and 1023 gives 2.
    for (const Case c : {Case{3, true, 1}, {2, false, 1}, {0, false, 0}, {1, true, 0}, {1023, false, 2}}) {
        unsigned index = 99;
        EXPECT_EQ(small.GetIndex(index, c.id), c.member) << c.id;
        EXPECT_EQ(index, c.index) << c.id;
    }

    CBladeMask<IntBlade> full;
    for (BladeId id = 0; id < IntBlade::AlgebraDim; ++id)
        full.Add(id);
    EXPECT_EQ(full.Count(), 1024u);
    // In the full mask the rank equals the id, including at the edges 31/32 and 63/64.
    for (const BladeId id : {0u, 31u, 32u, 33u, 63u, 64u, 1023u}) {
        unsigned index = 0;
        EXPECT_TRUE(full.GetIndex(index, id));
        EXPECT_EQ(index, id);
    }
}

TEST(BladeMask, GetIndexBeyondTheConfigurationFails)
{
    const auto real = ToBladeMask<RealBlade>({1, 3});
    unsigned index = 0;
    // In the real configuration, 8 through 31 and 32 are all past the last id, and each one gives
    // the corruption text.
    for (const BladeId id : {8u, 31u, 32u})
        EXPECT_EQ(FailureText([&] { real.GetIndex(index, id); }), "GetIndex, line 188: Corrupted CBladeMask instance");
    const auto integer = ToBladeMask<IntBlade>({1});
    EXPECT_EQ(FailureText([&] { integer.GetIndex(index, 1024); }), "GetIndex, line 188: Corrupted CBladeMask instance");
}

namespace {

// Empty, full, single-word, sparse and half-filled masks; for every id of
// the configuration and for ids beyond it (in quenby 8..31 lie in the one
// word without a bit, 32 and more have no word) the index gives what a scan
// of the mask gives: membership, position and failure text.
template <class Blade>
void CheckMaskIndexAgainstScan(std::mt19937& rng)
{
    // masks[0] is empty, masks[1] is full, masks[2] holds only the last id and masks[3] holds only
    // id 0.
    std::vector<CBladeMask<Blade>> masks(4);
    for (BladeId id = 0; id < Blade::AlgebraDim; ++id)
        masks[1].Add(id);
    masks[2].Add(Blade::AlgebraDim - 1);
    masks[3].Add(0);
    std::bernoulli_distribution sparse(0.05), half(0.5);
    // Even rounds add each id with chance 0.05 and odd rounds with chance 0.5.
    for (int round = 0; round < 6; ++round) {
        CBladeMask<Blade> mask;
        for (BladeId id = 0; id < Blade::AlgebraDim; ++id)
            if (round % 2 ? half(rng) : sparse(rng))
                mask.Add(id);
        masks.push_back(mask);
    }
    std::vector<BladeId> ids;
    // These are 64 ids past the configuration, plus four far values including the maximum BladeId,
    // so every configuration gets 68 out-of-range ids.
    for (BladeId id = 0; id < Blade::AlgebraDim + 64; ++id)
        ids.push_back(id);
    for (const BladeId id : {4096u, 65535u, 65536u, std::numeric_limits<BladeId>::max()})
        ids.push_back(id);

    unsigned members = 0, others = 0, failures = 0;
    for (const auto& mask : masks) {
        const Kiv::GA::CBladeMaskIndex<Blade> index(mask);
        for (const BladeId id : ids) {
            unsigned expected = 0, got = 0;
            bool expectedMember = false, gotMember = false;
            // The scan's result, failure text included, is the reference that the index must
            // reproduce.
            const std::string expectedText = FailureText([&] { expectedMember = mask.GetIndex(expected, id); });
            ASSERT_EQ(FailureText([&] { gotMember = index.GetIndex(got, id); }), expectedText) << id;
            failures += expectedText != "<no error>";
            if (expectedText != "<no error>")
                continue;
            ASSERT_EQ(gotMember, expectedMember) << id;
            ASSERT_EQ(got, expected) << id;
            (expectedMember ? members : others) += 1;
        }
    }
    EXPECT_GT(members, 0u);
    EXPECT_GT(others, 0u);
    // The failure count must equal masks times out-of-range ids. This shows that every
    // out-of-range id fails and no in-range id does.
    EXPECT_EQ(failures, masks.size() * (ids.size() - Blade::AlgebraDim));
}

} // namespace

TEST(BladeMask, MaskIndexAgreesWithTheScanInBothConfigurations)
{
    // With a fixed seed the random masks are the same on every run, and the real configuration
    // continues the same stream.
    std::mt19937 rng(11);
    CheckMaskIndexAgainstScan<IntBlade>(rng);
    CheckMaskIndexAgainstScan<RealBlade>(rng);
}

TEST(BladeMask, IdsBeyondTheConfigurationTouchNoWord)
{
    CBladeMask<IntBlade> integer;
    // Out-of-range ids, up to the maximum BladeId, set no bit, so Count stays 0.
    integer.Add(1024);
    integer.Add(std::numeric_limits<BladeId>::max());
    EXPECT_EQ(integer.Count(), 0u);
    EXPECT_FALSE(integer.Contains(1024));
    CBladeMask<RealBlade> real;
    real.Add(8);
    EXPECT_EQ(real.Count(), 0u);
    EXPECT_FALSE(real.Contains(8));
}

TEST(BladeMask, ToMatrixCopiesStoredValuesOnly)
{
    CMatrix<long> M;
    M.SetSize(2, 2);
    M.data = {9, 9, 9, 9}; // a reused matrix keeps nothing
    // Mask rows are ids 0, 2 and 4, which take 5, the stored 0, and 0 for the absent id. Id 6 is
    // not in the mask and is dropped, and the old 2x2 contents are replaced by a 3x1 result.
    ToMatrix(M, Make<IntMV>({{0, 5}, {2, 0}, {6, 7}}), ToBladeMask<IntBlade>({0, 2, 4}));
    EXPECT_EQ(M.dims, (std::vector<std::size_t>{3, 1}));
    EXPECT_EQ(M.data, (std::vector<long>{5, 0, 0}));

    CMatrix<long> none;
    // An empty mask gives a matrix with no rows and size 0.
    ToMatrix(none, Make<IntMV>({{0, 5}}), ToBladeMask<IntBlade>({}));
    EXPECT_EQ(none.RowCount(), 0u);
    EXPECT_EQ(none.size, 0u);
}

TEST(BladeMask, ToMultivectorReadsColumnZero)
{
    RealMV result = Make<RealMV>({{1, 9}, {5, 2}});
    // Row k goes to the k-th mask id, so id 1 takes 1.5 and id 3 takes 0, stored. Column 1 is
    // ignored, and id 5, outside the mask, keeps its value.
    ToMultivector(result, Matrix<double>({{1.5, -1}, {0, 7}}), ToBladeMask<RealBlade>({1, 3}));
    EXPECT_EQ(Entries(result), (RealMap{{1, 1.5}, {3, 0}, {5, 2}}));

    RealMV nan;
    // A NaN in the matrix is stored as it is.
    ToMultivector(nan, Matrix<double>({{std::nan("")}}), ToBladeMask<RealBlade>({6}));
    EXPECT_TRUE(std::isnan(nan.coefficients.at(6)));

    IntMV untouched;
    // An empty matrix with an empty mask passes the row check and leaves the result untouched.
    ToMultivector(untouched, CMatrix<long>(), ToBladeMask<IntBlade>({}));
    EXPECT_TRUE(untouched.coefficients.empty());
}

TEST(BladeMask, ToMultivectorHonoursATransposedView)
{
    // Column zero of the 3x2 view reads the first storage row, 1, 2, 3, which shows that
    // ToMultivector indexes through the view.
    const CMatrix<long> X = TransposedView(Matrix({{1, 2, 3}, {4, 5, 6}})); // storage 2 x 3, viewed as 3 x 2
    IntMV result;
    ToMultivector(result, X, ToBladeMask<IntBlade>({0, 1, 2}));
    EXPECT_EQ(Entries(result), (IntMap{{0, 1}, {1, 2}, {2, 3}}));
}

TEST(BladeMask, ToMultivectorRowCountMismatchFailsWrapped)
{
    const std::string text = "ToMultivector, line 199: Incompatible blade mask\n"
                             "ToMultivector, line 216: Error converting multivector to matrix";
    IntMV result;
    // Three rows against two mask ids fails, and so does an empty matrix against one id. Both give
    // the same two-frame text.
    EXPECT_EQ(FailureText([&] { ToMultivector(result, Matrix({{1, 2}, {3, 4}, {5, 6}}), ToBladeMask<IntBlade>({1, 2})); }),
              text);
    EXPECT_EQ(FailureText([&] { ToMultivector(result, CMatrix<long>(), ToBladeMask<IntBlade>({4})); }), text);
}
