/*
 * Tests blade prediction: from the blade ids of A and X, the set of ids that a geometric, inner or
 * outer product can produce, and, when complete is set, the closure under repeated products with
 * A. Predict runs the id-list form in both settings of its flag and the mask form built from a
 * multivector, and requires all three to agree before the case table checks the result. A pairwise
 * reference, PairwiseStep and PairwisePrediction applying Rule::Admits to every pair, is then
 * compared with the word-at-a-time rules and step and with the library predictions, for IntBlade
 * and RealBlade.
 */
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "algebra/prediction.h"
#include "tests/cpp/support.h"

using namespace KivTest;
namespace GA = Kiv::GA;
using Ids = std::vector<BladeId>;

namespace {

using IdsPrediction = Ids (*)(const Ids&, const Ids&, bool, bool);
using IntMask = GA::CBladeMask<IntBlade>;
using MaskPrediction = void (*)(IntMask&, const IntMV&, const IntMask&, bool, bool);

// One product's two prediction forms; Cases picks them by index: 0 GP, 1 IP, 2 OP.
struct Kind {
    const char* name;
    IdsPrediction ids;
    MaskPrediction mask;
};

const Kind kinds[] = {
    {"GP", GA::EvalProductBladeMaskIds_GP<IntBlade>, GA::EvalProductBladeMask_GP<long, IntBlade>},
    {"IP", GA::EvalProductBladeMaskIds_IP<IntBlade>, GA::EvalProductBladeMask_IP<long, IntBlade>},
    {"OP", GA::EvalProductBladeMaskIds_OP<IntBlade>, GA::EvalProductBladeMask_OP<long, IntBlade>},
};

// Both forms, both orders: they must agree on every input.
Ids Predict(const Kind& kind, const Ids& a, const Ids& x, bool complete)
{
    const Ids result = kind.ids(a, x, true, complete);
    // The third argument must not change the result.
    EXPECT_EQ(kind.ids(a, x, false, complete), result) << kind.name;
    IntMV A;
    for (const BladeId id : a)
        A.coefficients[id] = 0; // a stored zero counts like any blade
    IntMask out = GA::ToBladeMask<IntBlade>({5, 6}); // previous members are discarded
    kind.mask(out, A, GA::ToBladeMask<IntBlade>(x), false, complete);
    EXPECT_EQ(GA::MaskIds(out), result) << kind.name;
    return result;
}

} // namespace

// GP of {1} with {2} gives 1 ^ 2 = 3, and complete multiplies 3 by A again, 1 ^ 3 = 2, giving {2,
// 3}; an empty A or X predicts nothing even when complete. IP of {0, 3} with {1} gives only 3 ^ 1
// = 2, the scalar admitting nothing, and completing adds 3 ^ 2 = 1. OP of {1023} with {0, 1} keeps
// only 1023, since 1023 and 1 share a bit.
TEST(Prediction, Cases)
{
    struct Case {
        int kind;
        Ids a, x;
        bool complete;
        Ids expected;
    } cases[] = {
        {0, {}, {1, 2}, false, {}},
        {0, {}, {1, 2}, true, {}},
        {0, {1}, {}, true, {}},
        {0, {0}, {9, 4, 4}, false, {4, 9}},
        {0, {1}, {2}, false, {3}},
        {0, {1}, {2}, true, {2, 3}},
        {0, {2, 1, 2}, {1}, true, {0, 1, 2, 3}},
        {1, {1}, {1}, false, {0}},
        {1, {0}, {1, 2, 3}, true, {}},
        {1, {1, 3}, {0}, true, {}},
        {1, {0, 3}, {1}, false, {2}},
        {1, {0, 3}, {1}, true, {1, 2}},
        {2, {1}, {2}, false, {3}},
        {2, {1}, {2}, true, {3}},
        {2, {1}, {1}, true, {}},
        {2, {0}, {5}, false, {5}},
        {2, {1023}, {0, 1}, true, {1023}},
    };
    // Results are ascending without repeats: X {9, 4, 4} with the scalar predicts {4, 9}.
    for (const auto& c : cases)
        EXPECT_EQ(Predict(kinds[c.kind], c.a, c.x, c.complete), c.expected) << kinds[c.kind].name;
}

// With A non-empty the closed GP prediction is X xor the span of A.
TEST(Prediction, GeometricClosureIsXTimesTheSpan)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 5; ++round) {
        const Ids a = RandomIds<IntMV>(rng, 6), x = RandomIds<IntMV>(rng, 3);
        // The span is every xor of a subset of A, grown one member at a time from the empty subset
        // 0; A = {1, 2} gives {0, 1, 2, 3}.
        std::set<BladeId> span{0};
        for (const BladeId v : a) {
            std::set<BladeId> grown = span;
            for (const BladeId s : span)
                grown.insert(s ^ v);
            span = grown;
        }
        std::set<BladeId> expected;
        for (const BladeId v : x)
            for (const BladeId s : span)
                expected.insert(v ^ s);
        EXPECT_EQ(Predict(kinds[0], a, x, true), Ids(expected.begin(), expected.end()));
        // With X = A the result is the span itself, since each member of A is in the span and the
        // span is closed under xor.
        EXPECT_EQ(Predict(kinds[0], a, a, true), Ids(span.begin(), span.end()));
    }
}

TEST(Prediction, DoubleBuildStaysInItsEightBlades)
{
    GA::CBladeMask<RealBlade> out;
    const RealMV dense = Make<RealMV>({{0, 1}, {1, 1}, {2, 1}, {4, 1}});
    GA::EvalProductBladeMask_GP(out, dense, GA::ToBladeMask<RealBlade>({7}), true, true);
    // A with the scalar and ids 1, 2 and 4 reaches all eight ids from 7, and none beyond them.
    EXPECT_EQ(GA::MaskIds(out), (Ids{0, 1, 2, 3, 4, 5, 6, 7}));
    // OP of the three single-bit ids with the scalar gives those ids, and completing wedges them
    // together, reaching every id except the scalar.
    EXPECT_EQ(GA::EvalProductBladeMaskIds_OP<RealBlade>({1, 2, 4}, {0}, true, true), (Ids{1, 2, 3, 4, 5, 6, 7}));
    // IP of {7} with {1, 2} gives 7 ^ 1 = 6 and 7 ^ 2 = 5, and completing adds 7 ^ 6 = 1 and 7 ^ 5
    // = 2.
    EXPECT_EQ(GA::EvalProductBladeMaskIds_IP<RealBlade>({7}, {1, 2}, true, true), (Ids{1, 2, 5, 6}));
}

namespace {

// The old step: every pair of members, one admission test and one Add each.
template <class Rule, class Blade>
void PairwiseStep(GA::CBladeMask<Blade>& acc, const GA::CBladeMask<Blade>& A, const GA::CBladeMask<Blade>& S)
{
    // Adds into acc without clearing it, so the step unites its results with whatever acc already
    // holds; only the first value of each mask element is used.
    for (const auto [a, i] : A)
        for (const auto [s, j] : S)
            if (Rule::Admits(a, s))
                acc.Add(a ^ s);
}

// step(X), then the step over the whole accumulated set until it stops
// growing, each pass built from the pairwise step.
template <class Rule, class Blade>
GA::CBladeMask<Blade> PairwisePrediction(const GA::CBladeMask<Blade>& A, const GA::CBladeMask<Blade>& X,
                                         bool complete, int& passes)
{
    GA::CBladeMask<Blade> out;
    PairwiseStep<Rule>(out, A, X);
    passes = 1;
    // prev starts empty, so a non-empty step(X) always runs one closure pass. passes counts
    // step(X) plus every closure pass, including the last one that adds nothing: if step(X) is
    // already closed, passes ends at 2, and anything above 2 means the closure grew.
    for (GA::CBladeMask<Blade> prev; complete && out != prev; ++passes) {
        prev = out;
        // The pass reads the copy in prev while writing into out, so members it adds are expanded
        // only in the next pass.
        PairwiseStep<Rule>(out, A, prev);
    }
    return out;
}

// Each id of the configuration with probability p.
template <class Blade>
GA::CBladeMask<Blade> RandomMask(std::mt19937& rng, double p)
{
    std::bernoulli_distribution member(p);
    GA::CBladeMask<Blade> mask;
    // Ids cover the whole configuration, 0 to AlgebraDim - 1.
    for (BladeId id = 0; id < Blade::AlgebraDim; ++id)
        if (member(rng))
            mask.Add(id);
    return mask;
}

// For each a and each 32-bit word w of a mask, AdmittedPositions must set bit b exactly when the
// rule admits a with id 32w + b; word 1, bit 3 stands for id 35.
template <class Rule, class Blade>
void CheckWordRule(const char* name)
{
    for (BladeId a = 0; a < Blade::AlgebraDim; ++a)
        for (std::size_t w = 0; w < GA::CBladeMask<Blade>::W; ++w) {
            std::uint32_t expected = 0;
            for (unsigned b = 0; b < 32; ++b)
                expected |= std::uint32_t(Rule::Admits(a, BladeId(32 * w + b))) << b;
            ASSERT_EQ(GA::detail::WordRule<Rule>::AdmittedPositions(a, w), expected)
                << name << " a " << a << " word " << w;
        }
}

// The word step against the pairwise one: for every blade alone, then on
// random masks with an accumulator that already holds members; then the
// predictions (mask form from the stored keys of a multivector, id form)
// against closures of the pairwise step.
template <class Rule, class T, class Blade, class MaskPrediction, class IdsPrediction>
void CheckStepAndClosure(const char* name, MaskPrediction maskPrediction, IdsPrediction idsPrediction,
                         std::mt19937& rng)
{
    using Mask = GA::CBladeMask<Blade>;
    // The densities run from empty to full, so rounds include empty masks and full ones.
    const double densities[] = {0.0, 0.01, 0.05, 0.3, 1.0};
    // Every blade alone: each admitted member of S gives one bit of its own.
    for (BladeId a = 0; a < Blade::AlgebraDim; ++a) {
        Mask A, expected, got;
        A.Add(a);
        const Mask S = RandomMask<Blade>(rng, 0.5);
        PairwiseStep<Rule>(expected, A, S);
        GA::detail::UnitePredictionStep<Rule>(got, A, S);
        ASSERT_EQ(GA::MaskIds(got), GA::MaskIds(expected)) << name << " a " << a;
    }
    int grown = 0, unchanged = 0, multiPass = 0;
    for (int round = 0; round < 40; ++round) {
        // dA changes every round and dS every five rounds, so the 40 rounds meet all 25 density
        // pairs.
        const double dA = densities[round % 5], dS = densities[(round / 5) % 5];
        const Mask A = RandomMask<Blade>(rng, dA), S = RandomMask<Blade>(rng, dS);
        // A pre-filled accumulator checks that the word step unites rather than overwrites.
        const Mask before = RandomMask<Blade>(rng, 0.02);
        Mask expected = before, got = before;
        PairwiseStep<Rule>(expected, A, S);
        GA::detail::UnitePredictionStep<Rule>(got, A, S);
        ASSERT_EQ(GA::MaskIds(got), GA::MaskIds(expected)) << name << " round " << round;
        (expected == before ? unchanged : grown) += 1;

        // Closures from a few blades, most of them vectors, and a sparse X
        // with or without the scalar, so that closures take several passes.
        Mask a, x = RandomMask<Blade>(rng, 2.0 / Blade::AlgebraDim);
        // x gets about two members on average; two of every three picks for a are a single bit
        // below Blade::N.
        for (int k = 0; k < 4; ++k)
            a.Add(rng() % 3 ? BladeId(1) << (rng() % Blade::N) : BladeId(rng() % Blade::AlgebraDim));
        if (round % 2)
            x.Add(0);
        GA::CDynamicMultivector<T, Blade> mv;
        // Every third round all coefficients are zero, so the mask form must go by the stored
        // keys, not by their values.
        for (const BladeId id : GA::MaskIds(a))
            mv.coefficients[id] = T(round % 3); // stored zeros count too
        for (const bool complete : {false, true}) {
            int passes = 0;
            const Ids want = GA::MaskIds(PairwisePrediction<Rule>(a, x, complete, passes));
            // More than two passes means that some closure pass grew the set.
            multiPass += passes > 2;
            Mask out = before; // discarded by the prediction
            // The flag follows round parity here and round % 4 for the id form, so every four
            // rounds meet all four pairings of the two flags.
            maskPrediction(out, mv, x, round % 2 == 0, complete);
            ASSERT_EQ(GA::MaskIds(out), want) << name << " complete " << complete << " round " << round;
            ASSERT_EQ(idsPrediction(GA::MaskIds(a), GA::MaskIds(x), round % 4 < 2, complete), want)
                << name << " complete " << complete << " round " << round;
        }
    }
    // These fail if the random rounds never reached an outcome, which would leave that path of the
    // step or closure unchecked.
    EXPECT_GT(grown, 0) << name;
    EXPECT_GT(unchanged, 0) << name;
    EXPECT_GT(multiPass, 0) << name;
}

} // namespace

// Both configurations, checked for every blade and every word.
TEST(Prediction, WordRulesAdmitExactlyThePairsOfTheRules)
{
    CheckWordRule<GA::GeometricRule, IntBlade>("GP");
    CheckWordRule<GA::InnerRule, IntBlade>("IP");
    CheckWordRule<GA::OuterRule, IntBlade>("OP");
    CheckWordRule<GA::GeometricRule, RealBlade>("GP");
    CheckWordRule<GA::InnerRule, RealBlade>("IP");
    CheckWordRule<GA::OuterRule, RealBlade>("OP");
}

TEST(Prediction, WordStepAndClosuresMatchThePairwiseStep)
{
    // One generator runs through all six checks, so each check sees different random masks.
    std::mt19937 rng(5);
    CheckStepAndClosure<GA::GeometricRule, long, IntBlade>("int GP", GA::EvalProductBladeMask_GP<long, IntBlade>,
                                                           GA::EvalProductBladeMaskIds_GP<IntBlade>, rng);
    CheckStepAndClosure<GA::InnerRule, long, IntBlade>("int IP", GA::EvalProductBladeMask_IP<long, IntBlade>,
                                                       GA::EvalProductBladeMaskIds_IP<IntBlade>, rng);
    CheckStepAndClosure<GA::OuterRule, long, IntBlade>("int OP", GA::EvalProductBladeMask_OP<long, IntBlade>,
                                                       GA::EvalProductBladeMaskIds_OP<IntBlade>, rng);
    CheckStepAndClosure<GA::GeometricRule, double, RealBlade>(
        "real GP", GA::EvalProductBladeMask_GP<double, RealBlade>, GA::EvalProductBladeMaskIds_GP<RealBlade>, rng);
    CheckStepAndClosure<GA::InnerRule, double, RealBlade>(
        "real IP", GA::EvalProductBladeMask_IP<double, RealBlade>, GA::EvalProductBladeMaskIds_IP<RealBlade>, rng);
    CheckStepAndClosure<GA::OuterRule, double, RealBlade>(
        "real OP", GA::EvalProductBladeMask_OP<double, RealBlade>, GA::EvalProductBladeMaskIds_OP<RealBlade>, rng);
}
