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
    for (const auto& c : cases)
        EXPECT_EQ(Predict(kinds[c.kind], c.a, c.x, c.complete), c.expected) << kinds[c.kind].name;
}

// With A non-empty the closed GP prediction is X xor the span of A.
TEST(Prediction, GeometricClosureIsXTimesTheSpan)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 5; ++round) {
        const Ids a = RandomIds<IntMV>(rng, 6), x = RandomIds<IntMV>(rng, 3);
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
        EXPECT_EQ(Predict(kinds[0], a, a, true), Ids(span.begin(), span.end()));
    }
}

TEST(Prediction, DoubleBuildStaysInItsEightBlades)
{
    GA::CBladeMask<RealBlade> out;
    const RealMV dense = Make<RealMV>({{0, 1}, {1, 1}, {2, 1}, {4, 1}});
    GA::EvalProductBladeMask_GP(out, dense, GA::ToBladeMask<RealBlade>({7}), true, true);
    EXPECT_EQ(GA::MaskIds(out), (Ids{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(GA::EvalProductBladeMaskIds_OP<RealBlade>({1, 2, 4}, {0}, true, true), (Ids{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(GA::EvalProductBladeMaskIds_IP<RealBlade>({7}, {1, 2}, true, true), (Ids{1, 2, 5, 6}));
}
