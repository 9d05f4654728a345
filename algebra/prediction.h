// Blade-set predictions: which blades a product of A with blades of X can
// reach, without multiplying a coefficient. Every working set is a blade
// mask in automatic storage; the id forms allocate only their result.
#pragma once

#include <vector>

#include "algebra/blade.h"
#include "algebra/blade_mask.h"
#include "algebra/multivector.h"

namespace Kiv::GA {

namespace detail {

// acc gains a ^ s for every a of A and s of S that the rule admits.
template <class Rule, class Blade>
void UnitePredictionStep(CBladeMask<Blade>& acc, const CBladeMask<Blade>& A, const CBladeMask<Blade>& S)
{
    for (const auto [a, i] : A)
        for (const auto [s, j] : S)
            if (Rule::Admits(a, s))
                acc.Add(a ^ s);
}

// One pass: step(X). Closure: the union of step(X), step(step(X)), ...; the
// step is applied to the whole accumulated set until it stops growing. X
// itself is not put in; out must be another object than X.
template <class Rule, class Blade>
void PredictBladeMask(CBladeMask<Blade>& out, const CBladeMask<Blade>& A, const CBladeMask<Blade>& X, bool complete)
{
    out = CBladeMask<Blade>();
    UnitePredictionStep<Rule>(out, A, X);
    if (!complete)
        return;
    CBladeMask<Blade> prev;
    while (out != prev) {
        prev = out;
        const CBladeMask<Blade> cur = out;
        UnitePredictionStep<Rule>(out, A, cur);
    }
}

// Every stored key counts, whatever its coefficient.
template <class T, class Blade>
CBladeMask<Blade> StoredBlades(const CDynamicMultivector<T, Blade>& A)
{
    CBladeMask<Blade> mask;
    for (const auto& entry : A.coefficients)
        mask.Add(entry.first);
    return mask;
}

} // namespace detail

// The six predictions. left_to_right names A∘X or X∘A for the callers; every
// rule is symmetric and a ^ x = x ^ a, so it does not change the result.
#define KIV_PREDICTIONS(Kind, Rule)                                                                            \
    template <class T, class Blade>                                                                            \
    void EvalProductBladeMask_##Kind(CBladeMask<Blade>& out, const CDynamicMultivector<T, Blade>& A,          \
                                     const CBladeMask<Blade>& X, bool /*left_to_right*/, bool complete)       \
    {                                                                                                          \
        detail::PredictBladeMask<Rule>(out, detail::StoredBlades(A), X, complete);                             \
    }                                                                                                          \
    template <class Blade>                                                                                     \
    std::vector<BladeId> EvalProductBladeMaskIds_##Kind(const std::vector<BladeId>& a_ids,                     \
                                                        const std::vector<BladeId>& col_ids,                   \
                                                        bool /*left_to_right*/, bool complete)                 \
    {                                                                                                          \
        CBladeMask<Blade> out;                                                                                 \
        detail::PredictBladeMask<Rule>(out, ToBladeMask<Blade>(a_ids), ToBladeMask<Blade>(col_ids), complete); \
        return MaskIds(out);                                                                                   \
    }

KIV_PREDICTIONS(GP, GeometricRule)
KIV_PREDICTIONS(IP, InnerRule)
KIV_PREDICTIONS(OP, OuterRule)

#undef KIV_PREDICTIONS

} // namespace Kiv::GA
