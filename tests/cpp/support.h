// Shared fixtures of the C++ tests: the two build configurations and a
// compact way to write multivectors as {id: coefficient} lists.
#pragma once

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "algebra/matrix.h"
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

// An empty matrix whose axis pair makes it a view of its transpose.
template <class T>
Kiv::CMatrix<T> TransposedView()
{
    Kiv::CMatrix<T> m;
    m.rowAxis = 1;
    m.colAxis = 0;
    return m;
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
