// Shared fixtures of the C++ tests: the two build configurations, a compact
// way to write multivectors as {id: coefficient} lists and matrices as rows,
// random operands and the text of a failure.
#pragma once

#include <cstddef>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "algebra/matrix.h"
#include "algebra/multivector.h"

namespace KivTest {

using Kiv::GA::BladeId;
using IntBlade = Kiv::GA::CBlade<10, 0>;
using RealBlade = Kiv::GA::CBlade<3, 0>;
using IntMV = Kiv::GA::CDynamicMultivector<long, IntBlade>;
using RealMV = Kiv::GA::CDynamicMultivector<double, RealBlade>;
using IntMap = std::map<BladeId, long>;
using RealMap = std::map<BladeId, double>;

template <class MV>
using EntryMap = std::map<BladeId, typename MV::value_type>;

// The multivector holding exactly `entries`, stored zeros included.
template <class MV>
MV Make(EntryMap<MV> entries)
{
    MV m;
    m.coefficients = std::move(entries);
    return m;
}

template <class MV>
EntryMap<MV> Entries(const MV& m)
{
    return m.coefficients;
}

// `count` ids drawn uniformly from the whole algebra, repeats possible.
template <class MV>
std::vector<BladeId> RandomIds(std::mt19937& rng, unsigned count)
{
    std::vector<BladeId> ids;
    std::uniform_int_distribution<BladeId> id(0, MV::blade_type::AlgebraDim - 1);
    for (unsigned i = 0; i < count; ++i)
        ids.push_back(id(rng));
    return ids;
}

// Small integer coefficients, zeros included, so double sums are exact.
template <class MV>
MV RandomMV(std::mt19937& rng, unsigned count)
{
    MV m;
    std::uniform_int_distribution<int> value(-9, 9);
    for (const BladeId id : RandomIds<MV>(rng, count))
        m.coefficients[id] = value(rng);
    return m;
}

// A plain matrix holding `rows`, written through the address accessor; the
// element type is the integer build's unless the rows say otherwise.
template <class T = long>
Kiv::CMatrix<T> Matrix(const std::vector<std::vector<T>>& rows)
{
    Kiv::CMatrix<T> m;
    m.SetSize(rows.size(), rows.empty() ? 0 : rows[0].size());
    for (std::size_t r = 0; r < m.RowCount(); ++r)
        for (std::size_t c = 0; c < m.ColCount(); ++c)
            *m.GetElementAddress(r, c) = rows[r][c];
    return m;
}

// Elements of the view, row by row, read through the address accessor.
template <class T>
std::vector<std::vector<T>> View(const Kiv::CMatrix<T>& m)
{
    std::vector<std::vector<T>> rows(m.RowCount(), std::vector<T>(m.ColCount()));
    for (std::size_t r = 0; r < m.RowCount(); ++r)
        for (std::size_t c = 0; c < m.ColCount(); ++c)
            rows[r][c] = *m.GetElementAddress(r, c);
    return rows;
}

// The storage of `m` (by default the empty matrix) read as the view of its
// transpose: the axis pair (1, 0).
template <class T>
Kiv::CMatrix<T> TransposedView(Kiv::CMatrix<T> m = {})
{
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
