// Shared fixtures of the C++ tests: the two build configurations and a
// compact way to write multivectors as {id: coefficient} lists.
#pragma once

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "algebra/multivector.h"

namespace KivTest {

using Kiv::GA::BladeId;
using IntBlade = Kiv::GA::CBlade<10, 0>;
using RealBlade = Kiv::GA::CBlade<3, 0>;
using IntMV = Kiv::GA::CDynamicMultivector<long, IntBlade>;
using RealMV = Kiv::GA::CDynamicMultivector<double, RealBlade>;

template <class MV>
MV Make(std::initializer_list<std::pair<const BladeId, typename MV::value_type>> entries)
{
    MV m;
    m.coefficients = entries;
    return m;
}

template <class MV>
std::map<BladeId, typename MV::value_type> Entries(const MV& m)
{
    return m.coefficients;
}

// The text of the runtime_error that call() throws, or "<no error>".
inline std::string FailureText(auto&& call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<no error>";
}

} // namespace KivTest
