/*
 * Checks the blade sign helpers, the bit counts and every product kernel of Kiv::GA, both against
 * small hand-worked cases and against OldKernels. OldKernels is a reference that does the same
 * sums in a fixed loop order with a plain precision test. Random operands come from EdgeMV and
 * EdgeValue, which mix the type's extremes, NaNs, signed zeros and small integers. Each random
 * comparison runs the fast kernel and the reference on copies of one prepared result and compares
 * the entries bit for bit. Reach and the path counters record which branches were hit, and the
 * random tests fail if one was never reached.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "algebra/products.h"
#include "tests/cpp/support.h"

using namespace KivTest;
namespace GA = Kiv::GA;

TEST(BladeSigns, ReorderSignCountsSwapsInBothConfigurations)
{
    // e1 then e2 needs no swap, so the sign is +1; e2 then e1 has one pair with i > j, so it is
    // -1.
    EXPECT_EQ(GA::ReorderSign<RealBlade>(1, 2), 1);
    EXPECT_EQ(GA::ReorderSign<RealBlade>(2, 1), -1);
    // For e12 with itself, bit 1 of a meets bit 0 of b once, giving -1. For 7 with 7 there are 3
    // such pairs, and for 1023 with 1023 there are 45 pairs; both counts are odd, so both signs
    // are -1.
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

// The shift-and-mask counts against the library's std::popcount: every
// single bit, every run of low bits and its complement, the group masks the
// counts are built from, and random words.
TEST(Bits, PopCountAndParityAgreeWithStdPopcount)
{
    std::vector<std::uint32_t> words{0x55555555u, 0xAAAAAAAAu, 0x33333333u, 0xCCCCCCCCu, 0x0F0F0F0Fu,
                                     0xF0F0F0F0u, 0x00FF00FFu, 0xFF00FF00u, 0x0000FFFFu, 0xFFFF0000u,
                                     0x01010101u, 0x80808080u, 0x80000001u, 0x7FFFFFFEu};
    // For each bit position k this adds the single bit, its complement, the run of the k bits
    // below it and that run's complement.
    for (unsigned k = 0; k < 32; ++k) {
        const std::uint32_t bit = std::uint32_t(1) << k;
        words.insert(words.end(), {bit, ~bit, bit - 1, ~(bit - 1)});
    }
    words.push_back(0xFFFFFFFFu);
    std::mt19937 rng(1);
    for (int i = 0; i < 100000; ++i)
        words.push_back(i % 2 ? static_cast<std::uint32_t>(rng() & rng()) : static_cast<std::uint32_t>(rng()));
    for (const std::uint32_t x : words) {
        const unsigned expected = static_cast<unsigned>(std::popcount(x));
        ASSERT_EQ(Kiv::PopCount(x), expected) << std::hex << x;
        ASSERT_EQ(Kiv::Parity(x), expected & 1u) << std::hex << x;
    }
    // Being a static_assert, this fails the build rather than the test if either function cannot
    // run at compile time.
    static_assert(Kiv::PopCount(0xFFFFFFFFu) == 32 && Kiv::Parity(0xFFFFFFFFu) == 0, "usable in constants");
}

TEST(BladeSigns, ReverseAndConjugateByGrade)
{
    // Index g holds an id of grade g. The expected signs follow the grade mod 4: grades 0 and 1
    // give +1, grades 2 and 3 give -1, and grade 4 gives +1 again.
    const BladeId byGrade[] = {0, 1, 3, 7, 15};
    const int expected[] = {1, 1, -1, -1, 1};
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(GA::ReverseSign(byGrade[g]), expected[g]);
        EXPECT_EQ(GA::ConjugateSign<IntBlade>(byGrade[g]), expected[g]);
    }
    EXPECT_EQ(GA::GetGrade<RealBlade>(7), 3u);
    // For the id 9, only bit 0 counts toward the grade.
    EXPECT_EQ(GA::GetGrade<RealBlade>(8 | 1), 1u); // bits above N do not count
}

TEST(BladeSigns, InnerProductOfBlades)
{
    // e2 inside e12 leaves e1 (2 xor 3 = 1). The sign is -1 because bit 1 of a lies above bit 0 of
    // b, which is one swap.
    const auto p = GA::BladeInnerProduct<RealBlade>(2, 3);
    EXPECT_TRUE(p.admitted);
    EXPECT_EQ(p.id, 1u);
    EXPECT_EQ(p.sign, -1);
    // A scalar with e12 is refused, and so is e1 with e2, whose bit is not contained in b.
    EXPECT_FALSE(GA::BladeInnerProduct<RealBlade>(0, 3).admitted);
    EXPECT_FALSE(GA::BladeInnerProduct<RealBlade>(1, 2).admitted);
}

// before seeds the result before the call, so each case can show what the kernel does to entries
// the result already held.
struct KernelCase {
    const char* name;
    void (*kernel)(IntMV&, const IntMV&, const IntMV&);
    IntMap a, b, before, expected;
};

TEST(ProductKernels, PlainKernelsKeepCancelledSumsAndZeroOldEntries)
{
    // (e1+e2)(e1-e2) gives 1 - e12 - e12 - 1, so the scalar sums to 0 and its key stays. Old
    // entries such as {4:5} stay too, as 0. A stored zero in an operand gives a zero term, which
    // is dropped before it is ever inserted.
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

// The reverse of e12 is -e12, and -e12 times e1 = -(e1 e2 e1) = e2, giving {2:1}. With both flags,
// e1 and e2 are unchanged by reversal, so the result is e12.
TEST(ProductKernels, InvolutionRowsMatchTermByTermInvolution)
{
    IntMV r, s;
    GA::GeometricProductRev(r, Make<IntMV>({{3, 1}}), true, Make<IntMV>({{1, 1}}), false);
    EXPECT_EQ(Entries(r), (IntMap{{2, 1}}));
    GA::GeometricProductRev(s, Make<IntMV>({{1, 1}}), true, Make<IntMV>({{2, 1}}), true);
    EXPECT_EQ(Entries(s), (IntMap{{3, 1}}));

    // Every flag pair equals the plain product of the involuted operands.
    const IntMV a = Make<IntMV>({{0, 2}, {1, 3}, {3, -5}, {7, 7}, {1023, 11}});
    // Ids such as 1023 and 513 use high bits, so the sign helpers are exercised across the whole
    // id range.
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
            // The geometric row checks the conjugate kernel against reversed operands, so this
            // passes only if ConjugateSign and ReverseSign agree on every id in a and b.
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
    // With both flags, the reference zeroes R, sums the terms, and then multiplies every entry by
    // its involution sign. The prepared e12 entry is 0.0, and its reverse sign of -1 turns it into
    // -0.0.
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
    // The second product, 1.5e-12, is kept, so a fresh RealMV's precision lies at or above the
    // first product and below the second. r is reused here, and each call zeroes its old entries
    // first.
    GA::GeometricProduct(r, Make<RealMV>({{0, 1e-6}}), Make<RealMV>({{0, 1e-6}}));
    EXPECT_TRUE(r.coefficients.empty()) << "a term of 1e-12 is negligible";
    GA::GeometricProduct(r, Make<RealMV>({{0, 1.5e-6}}), Make<RealMV>({{0, 1e-6}}));
    EXPECT_EQ(r.coefficients.size(), 1u);
    // NaN fails both comparisons of the precision test, so the NaN term at e1 is kept. e1 times
    // 2e1 gives 2 at the scalar, which overwrites the zeroed old entry.
    GA::GeometricProduct(r, Make<RealMV>({{0, NAN}, {1, 1.0}}), Make<RealMV>({{1, 2.0}}));
    EXPECT_TRUE(std::isnan(r.coefficients.at(1)));
    EXPECT_EQ(r.coefficients.at(0), 2.0);
}

namespace {

// What the random cases of a comparison reached in the reference.
struct Reach {
    // Both counters only grow. The random tests require each to be above zero, which shows the
    // operands hit the drop branch and the merge-into-prepared branch.
    int dropped = 0;      // non-zero terms found negligible
    int intoPrepared = 0; // terms added into an entry the result held before the call
};

// The kernels in their old step order: the inner loop walks the operand's
// map, every term is tested with -p <= t <= p against R's precision, and
// the signs count bits with std::popcount.
template <class MV>
struct OldKernels {
    using T = typename MV::value_type;
    using Blade = typename MV::blade_type;

    // Shared with the calling test, so the counts add up across every kernel and trial.
    Reach& reach;
    // The ids R held on entry, rebuilt by each call to ZeroCoefficients and used only for counting
    // intoPrepared.
    std::set<BladeId> prepared;

    static int ReorderSign(BladeId a, BladeId b) { return std::popcount(GA::SuffixParity<Blade>(a) & b) & 1 ? -1 : 1; }
    // Bit 1 of the grade decides the sign: grade 2 gives 2>>1 = 1, so -1, while grade 4 gives 4>>1
    // = 2, whose low bit is 0, so +1.
    static int ReverseSign(BladeId id) { return (std::popcount(id) >> 1) & 1 ? -1 : 1; }
    static int ConjugateSign(BladeId id) { return (std::popcount(id & Blade::PseudoscalarId) >> 1) & 1 ? -1 : 1; }

    // Keys stay and only the values become 0. This is why results keep old ids as zero entries.
    void ZeroCoefficients(MV& R)
    {
        prepared.clear();
        for (auto& entry : R.coefficients) {
            entry.second = 0;
            prepared.insert(entry.first);
        }
    }

    bool IsNegligible(const MV& R, T t)
    {
        // Both bounds are inclusive. A negative precision such as -1 leaves an empty range, so
        // nothing is dropped. Precision 0 drops only zeros. A NaN precision makes both comparisons
        // false, so every term is kept, NaN terms included.
        const bool negligible = -R.precision <= t && t <= R.precision;
        reach.dropped += negligible && t != 0;
        return negligible;
    }

    void AccumulateTerm(MV& R, BladeId id, T t)
    {
        if (IsNegligible(R, t))
            return;
        // A new id takes t directly; an id that is already present, whether prepared or produced
        // earlier in the call, gets t added to it.
        auto [it, inserted] = R.coefficients.try_emplace(id, t);
        if (!inserted) {
            reach.intoPrepared += prepared.count(id) != 0;
            it->second = it->second + t;
        }
    }

    template <class Rule>
    void Product(MV& R, const MV& A, const MV& B)
    {
        // The sign is applied to va before multiplying by vb, and the sums follow A-outer, B-inner
        // map order. The bit-for-bit comparison requires the fast kernels to keep both.
        ZeroCoefficients(R);
        for (const auto& [a, va] : A.coefficients)
            for (const auto& [b, vb] : B.coefficients)
                if (Rule::Admits(a, b))
                    AccumulateTerm(R, a ^ b, Kiv::ApplySign(ReorderSign(a, b), va) * vb);
    }

    template <class Rule, int (*Sign)(BladeId)>
    void InvolutionProduct(MV& R, const MV& A, bool flagA, const MV& B, bool flagB)
    {
        // With no flag this is the plain product, which has no early return for empty operands.
        if (!flagA && !flagB) {
            Product<Rule>(R, A, B);
            return;
        }
        ZeroCoefficients(R);
        if (A.coefficients.empty() || B.coefficients.empty())
            return;
        if (flagA && !flagB) {
            // The flagged operand is the outer loop, so its sign is applied once per coefficient,
            // before the inner walk.
            for (const auto& [a, va] : A.coefficients) {
                const T sa = Kiv::ApplySign(Sign(a), va);
                for (const auto& [b, vb] : B.coefficients)
                    if (Rule::Admits(a, b))
                        AccumulateTerm(R, a ^ b, Kiv::ApplySign(ReorderSign(a, b), sa) * vb);
            }
        } else if (!flagA && flagB) {
            // Here B becomes the outer loop, which changes the order in which terms reach each
            // entry compared with the plain product.
            for (const auto& [b, vb] : B.coefficients) {
                const T sb = Kiv::ApplySign(Sign(b), vb);
                for (const auto& [a, va] : A.coefficients)
                    if (Rule::Admits(a, b))
                        AccumulateTerm(R, a ^ b, Kiv::ApplySign(ReorderSign(a, b), va) * sb);
            }
        } else {
            // The loops compute B times A, with the rule and reorder sign taking b first. Every
            // result entry, including prepared zeros, then gets its own involution sign; that last
            // step is what turns 0.0 into -0.0.
            for (const auto& [b, vb] : B.coefficients)
                for (const auto& [a, va] : A.coefficients)
                    if (Rule::Admits(b, a))
                        AccumulateTerm(R, a ^ b, Kiv::ApplySign(ReorderSign(b, a), vb) * va);
            for (auto& [r, vr] : R.coefficients)
                vr = Kiv::ApplySign(Sign(r), vr);
        }
    }

    // gp_mod with ReduceHalfSpace at every reduction.
    void ProductMod(MV& result, const MV& A, const MV& B, T m1, T m2)
    {
        ZeroCoefficients(result);
        for (const auto& [a, va] : A.coefficients) {
            for (const auto& [b, vb] : B.coefficients) {
                const T u = Kiv::ReduceHalfSpace(Kiv::ApplySign(ReorderSign(a, b), va), m1);
                const T t = Kiv::ReduceHalfSpace(Kiv::ReduceHalfSpace(u * vb, m1), m2);
                if (IsNegligible(result, t))
                    continue;
                auto [it, inserted] = result.coefficients.try_emplace(a ^ b, t);
                if (!inserted) {
                    reach.intoPrepared += prepared.count(a ^ b) != 0;
                    it->second = Kiv::ReduceHalfSpace(it->second + t, m2);
                }
            }
        }
    }
};

// Entries with their coefficients as bit patterns: -0.0 differs from 0.0,
// and NaNs differ by sign and payload.
template <class MV>
std::vector<std::pair<BladeId, std::uint64_t>> BitEntries(const MV& m)
{
    // std::bit_cast needs value_type to be exactly as wide as uint64_t; both long and double are
    // cast here.
    std::vector<std::pair<BladeId, std::uint64_t>> entries;
    for (const auto& [id, v] : m.coefficients)
        entries.emplace_back(id, std::bit_cast<std::uint64_t>(v));
    return entries;
}

// Coefficients from the edges of the type, values whose products fall
// under the precisions used, and ordinary ones.
long EdgeValue(std::mt19937_64& rng, long)
{
    const long min = std::numeric_limits<long>::min(), max = std::numeric_limits<long>::max();
    // The last entry takes a fresh draw on every call, whether or not it is picked.
    const long pool[] = {0, 1, -1, 2, -2, min, min + 1, max, max - 1, 3037000500L, static_cast<long>(rng())};
    // Of 15 outcomes, 11 pick from the pool and 4 give an integer in [-9, 9], since rng() % 19 - 9
    // spans that range.
    const std::size_t pick = rng() % (std::size(pool) + 4);
    return pick < std::size(pool) ? pool[pick] : static_cast<long>(rng() % 19) - 9;
}

double EdgeValue(std::mt19937_64& rng, double)
{
    const double pool[] = {0.0, -0.0, INFINITY, -INFINITY,
                           std::bit_cast<double>(0x7FF8000000000123ull), std::bit_cast<double>(0xFFF8000000000456ull),
                           1e-7, -1e-7, 1e-6, 5e-324, 1e300, -1e300,
                           std::uniform_real_distribution<double>(-10, 10)(rng)};
    // Same scheme with 13 pool entries: 13 of 17 outcomes come from the pool, and the rest give
    // small whole numbers.
    const std::size_t pick = rng() % (std::size(pool) + 4);
    return pick < std::size(pool) ? pool[pick] : static_cast<double>(static_cast<int>(rng() % 19) - 9);
}

// `count` distinct ids (at most the algebra's), about half of them from the
// lowest 32, so that terms meet in the result.
template <class MV>
MV EdgeMV(std::mt19937_64& rng, std::size_t count)
{
    MV m;
    const BladeId dim = MV::blade_type::AlgebraDim;
    // The cap at AlgebraDim ends the loop even when count is larger. A repeated id leaves the map
    // unchanged, so the loop simply draws again.
    while (m.coefficients.size() < std::min<std::size_t>(count, dim)) {
        const BladeId id = static_cast<BladeId>(rng() % (rng() % 2 ? std::min<BladeId>(32, dim) : dim));
        m.coefficients.emplace(id, EdgeValue(rng, typename MV::value_type()));
    }
    return m;
}

// One signature for all kernels lets the plain and involution rows share a single table.
template <class MV>
using FastKernel = void (*)(MV&, const MV&, bool, const MV&, bool);
template <class MV>
using OldKernel = void (*)(OldKernels<MV>&, MV&, const MV&, bool, const MV&, bool);

template <class MV, void (*Kernel)(MV&, const MV&, const MV&)>
void IgnoringFlags(MV& r, const MV& a, bool, const MV& b, bool)
{
    Kernel(r, a, b);
}

template <class MV, class Rule>
void OldPlain(OldKernels<MV>& old, MV& r, const MV& a, bool, const MV& b, bool)
{
    old.template Product<Rule>(r, a, b);
}

template <class MV, class Rule, int (*Sign)(BladeId)>
void OldInvolution(OldKernels<MV>& old, MV& r, const MV& a, bool fa, const MV& b, bool fb)
{
    old.template InvolutionProduct<Rule, Sign>(r, a, fa, b, fb);
}

template <class MV>
struct KernelRow {
    const char* name;
    bool flagged;
    FastKernel<MV> fast;
    OldKernel<MV> old;
};

template <class MV>
std::vector<KernelRow<MV>> NineKernels()
{
    using T = typename MV::value_type;
    using B = typename MV::blade_type;
    using Old = OldKernels<MV>;
    return {
        {"gp", false, IgnoringFlags<MV, GA::GeometricProduct<T, B>>, OldPlain<MV, GA::GeometricRule>},
        {"ip", false, IgnoringFlags<MV, GA::InnerProduct<T, B>>, OldPlain<MV, GA::InnerRule>},
        {"op", false, IgnoringFlags<MV, GA::OuterProduct<T, B>>, OldPlain<MV, GA::OuterRule>},
        {"gp_rev", true, GA::GeometricProductRev<T, B>, OldInvolution<MV, GA::GeometricRule, Old::ReverseSign>},
        {"ip_rev", true, GA::InnerProductRev<T, B>, OldInvolution<MV, GA::InnerRule, Old::ReverseSign>},
        {"op_rev", true, GA::OuterProductRev<T, B>, OldInvolution<MV, GA::OuterRule, Old::ReverseSign>},
        {"gp_conj", true, GA::GeometricProductConj<T, B>, OldInvolution<MV, GA::GeometricRule, Old::ConjugateSign>},
        {"ip_conj", true, GA::InnerProductConj<T, B>, OldInvolution<MV, GA::InnerRule, Old::ConjugateSign>},
        {"op_conj", true, GA::OuterProductConj<T, B>, OldInvolution<MV, GA::OuterRule, Old::ConjugateSign>},
    };
}

// Every kernel and flag pair on random edge operands of sizes on both sides
// of the flat-inner threshold, into prepared results of every precision.
template <class MV>
void CheckKernelsAgainstOldOrder(const std::vector<typename MV::value_type>& precisions, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    const std::size_t sizes[] = {0, 1, 2, 5, 7, 8, 9, 16, 30};
    Reach reach;
    OldKernels<MV> old{reach, {}};
    // flat is 1 when the operand driving the outer loop has at least kFlatInnerFrom entries; that
    // operand is b whenever fb is set, otherwise a.
    int paths[2][2][2] = {}; // [flagA][flagB][flat]
    int nans = 0, negativeZeros = 0;
    for (int trial = 0; trial < 120; ++trial) {
        const MV a = EdgeMV<MV>(rng, sizes[rng() % std::size(sizes)]);
        const MV b = EdgeMV<MV>(rng, sizes[rng() % std::size(sizes)]);
        // Up to 8 prepared entries, so that zeroing and merging into old keys get exercised.
        MV before = EdgeMV<MV>(rng, rng() % 9);
        before.precision = precisions[rng() % precisions.size()];
        for (const auto& kernel : NineKernels<MV>())
            for (const bool fa : {false, true})
                for (const bool fb : {false, true}) {
                    if (!kernel.flagged && (fa || fb))
                        continue;
                    // Both kernels start from identical copies of the prepared result, so any
                    // difference comes from the kernels alone.
                    MV got(before), expected(before);
                    kernel.fast(got, a, fa, b, fb);
                    kernel.old(old, expected, a, fa, b, fb);
                    ASSERT_EQ(BitEntries(got), BitEntries(expected))
                        << kernel.name << " flags " << fa << fb << " trial " << trial;
                    // The kernels must leave the result's precision untouched, down to its bits.
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(got.precision),
                              std::bit_cast<std::uint64_t>(before.precision));
                    const MV& outer = fb ? b : a;
                    // A product with an empty operand never reaches either inner path, so it is
                    // not counted.
                    if (!a.coefficients.empty() && !b.coefficients.empty())
                        ++paths[fa][fb][outer.coefficients.size() >= GA::detail::kFlatInnerFrom];
                    for (const auto& [id, v] : got.coefficients) {
                        nans += std::isnan(static_cast<double>(v));
                        negativeZeros += v == 0 && std::signbit(static_cast<double>(v));
                    }
                }
    }
    EXPECT_GT(reach.dropped, 0);
    EXPECT_GT(reach.intoPrepared, 0);
    for (const bool fa : {false, true})
        for (const bool fb : {false, true}) {
            EXPECT_GT(paths[fa][fb][0], 0) << "map path, flags " << fa << fb;
            EXPECT_GT(paths[fa][fb][1], 0) << "flat path, flags " << fa << fb;
        }
    if constexpr (std::is_floating_point_v<typename MV::value_type>) {
        EXPECT_GT(nans, 0);
        EXPECT_GT(negativeZeros, 0);
    }
}

} // namespace

TEST(ProductKernels, AllNineMatchTheOldStepOrderBitForBit)
{
    const long min = std::numeric_limits<long>::min(), max = std::numeric_limits<long>::max();
    CheckKernelsAgainstOldOrder<IntMV>({0, 1, -1, min, max}, 1);
    // For doubles, -1.0 drops nothing, 0.0 and -0.0 drop only zeros, NaN drops nothing, and
    // INFINITY drops every finite term.
    CheckKernelsAgainstOldOrder<RealMV>({1e-12, 0.0, -0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), INFINITY},
                                        2);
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
            // Ids missing from the modular result count as 0, because reduced zero terms are
            // dropped there.
            EXPECT_EQ(r.coefficients.count(id) ? r.coefficients.at(id) : 0L, want) << id << " mod " << m;
        }
    }
}

// gp_mod against the old reduction on every pair of moduli, both signs,
// m1 != m2 included; the moduli lie on both sides of 2^32, where the fast
// reduction changes method. Below 2^32, powers of two are the moduli whose
// reciprocal estimate falls short most often, so that the remainder needs
// its second correction (for values above 2^62). Operands hold the type's
// edges and wrapping values; results come prepared, their keys must stay.
TEST(ProductKernels, GeometricProductModMatchesTheOldReduction)
{
    const long min = std::numeric_limits<long>::min(), max = std::numeric_limits<long>::max();
    // 28 moduli: max, min, and 13 values with their negatives, which gives 784 ordered pairs and
    // 1568 trials.
    std::vector<long> moduli{max, min};
    for (const long m : {1L, 2L, 3L, 6L, 4096L, 1000003L, 2147483647L, 2147483648L, 4294967291L, 4294967295L,
                         4294967296L, 4294967311L, (1L << 62) + 1}) {
        moduli.push_back(m);
        moduli.push_back(-m);
    }
    const long precisions[] = {0, 1, -1, min};
    const std::size_t sizes[] = {0, 1, 3, 7, 8, 9, 20};
    std::mt19937_64 rng(4);
    Reach reach;
    OldKernels<IntMV> old{reach, {}};
    int paths[2] = {};
    for (const long m1 : moduli)
        for (const long m2 : moduli)
            for (int trial = 0; trial < 2; ++trial) {
                const IntMV a = EdgeMV<IntMV>(rng, sizes[rng() % std::size(sizes)]);
                const IntMV b = EdgeMV<IntMV>(rng, sizes[rng() % std::size(sizes)]);
                // The prepared result starts as a random multivector of up to 8 entries, so the
                // merge into old keys is reached.
                IntMV got = EdgeMV<IntMV>(rng, rng() % 9);
                got.precision = precisions[rng() % std::size(precisions)];
                IntMV expected(got);
                GA::GeometricProductMod(got, a, b, m1, m2);
                old.ProductMod(expected, a, b, m1, m2);
                ASSERT_EQ(Entries(got), Entries(expected)) << "m1 " << m1 << " m2 " << m2 << " trial " << trial;
                // The path is counted by a's size, and only when b has entries.
                if (!b.coefficients.empty())
                    ++paths[a.coefficients.size() >= GA::detail::kFlatInnerFrom];
            }
    EXPECT_GT(reach.dropped, 0);
    EXPECT_GT(reach.intoPrepared, 0);
    EXPECT_GT(paths[0], 0) << "map path";
    EXPECT_GT(paths[1], 0) << "flat path";
}

TEST(Modular, ReduceHalfSpaceRangesAndExtremes)
{
    for (long v = -20; v <= 20; ++v) {
        const long r8 = Kiv::ReduceHalfSpace(v, 8L), r7 = Kiv::ReduceHalfSpace(v, 7L);
        // The remainder must lie in the half range and differ from v by a multiple of the modulus.
        EXPECT_TRUE(r8 >= -3 && r8 <= 4 && (v - r8) % 8 == 0) << v;
        EXPECT_TRUE(r7 >= -3 && r7 <= 3 && (v - r7) % 7 == 0) << v;
    }
    const long min = std::numeric_limits<long>::min();
    // min with -1 is the case where the built-in % would overflow; the reduction must still return
    // 0.
    EXPECT_EQ(Kiv::ReduceHalfSpace(min, -1L), 0);
    // min % 3 is well defined, so it serves as the expected value for reducing min itself.
    EXPECT_EQ(Kiv::ReduceHalfSpace(min, 3L), Kiv::ReduceHalfSpace(min % 3, 3L));
}
