// Bodies of the blade-set predictions: the forward ones call the library,
// the inverse ones (which blades of X can reach C) are computed here.
#pragma once

#include <vector>

#include "algebra/prediction.h"
#include "python/boundary.h"

namespace Kiv::Module {

using MaskPrediction = void (*)(GA::CBladeMask<Blade>&, const MV&, const GA::CBladeMask<Blade>&, bool, bool);
using IdsPrediction = BladeIds (*)(const BladeIds&, const BladeIds&, bool, bool);

template <MaskPrediction Predict>
BladeIds PredictFromMultivector(const MV& a, const BladeIds& col_ids, bool left_to_right, bool complete)
{
    CheckBladeIds(col_ids);
    GA::CBladeMask<Blade> out;
    Predict(out, a, GA::ToBladeMask<Blade>(col_ids), left_to_right, complete);
    return GA::MaskIds(out);
}

template <IdsPrediction Predict>
BladeIds PredictFromIds(const BladeIds& a_ids, const BladeIds& col_ids, bool left_to_right, bool complete)
{
    CheckBladeIds(a_ids);
    CheckBladeIds(col_ids);
    return Predict(a_ids, col_ids, left_to_right, complete);
}

// Every j (ascending) that some a of A, admitted with j by the rule, carries
// into C. The inner rule never admits j = 0, so 0 is never a candidate there.
// Every rule is symmetric: left_to_right does not change the result.
template <class Rule>
BladeIds InversePrediction(const BladeIds& a_ids, const BladeIds& c_ids, bool /*left_to_right*/)
{
    CheckBladeIds(a_ids);
    CheckBladeIds(c_ids);
    const auto A = GA::ToBladeMask<Blade>(a_ids), C = GA::ToBladeMask<Blade>(c_ids);
    BladeIds kept;
    for (GA::BladeId j = 0; j < Blade::AlgebraDim; ++j)
        for (const auto [a, position] : A)
            if (Rule::Admits(a, j) && C.Contains(a ^ j)) {
                kept.push_back(j);
                break;
            }
    return kept;
}

} // namespace Kiv::Module
