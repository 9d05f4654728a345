// Bodies of the involution, dual and blade-algorithm functions: one library
// call each. Single results are pruned; lists and the versor tuple are
// handed over exactly as the library built them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "algebra/blade_algorithms.h"
#include "algebra/factorization.h"
#include "algebra/involutions.h"
#include "python/boundary.h"

namespace Kiv::Module {

inline MV Pruned(MV m)
{
    m.Prune();
    return m;
}

inline MV Rev(const MV& a) { return Pruned(GA::GetReverse(a)); }
inline MV Conj(const MV& a) { return Pruned(GA::GetConjugate(a)); }

// The grade keeps its bits: a value above 2^31 - 1 selects nothing.
inline MV GradeProj(const MV& a, unsigned grade)
{
    return Pruned(GA::GetGradeProjection(a, static_cast<std::int32_t>(grade)));
}

// Bodies that let the library fill a fresh, default-precision result.
template <void (*Fill)(MV&, const MV&)>
MV FillFresh(const MV& a)
{
    MV result;
    Fill(result, a);
    result.Prune();
    return result;
}

inline MV Vp(const MV& versor, const MV& b)
{
    MV result;
    GA::VersorProduct(result, versor, b);
    result.Prune();
    return result;
}

inline MV BladeInverse(const MV& a) { return Pruned(GA::InverseBlade(a)); }
inline MV BladePseudoInverse(const MV& a) { return Pruned(GA::PseudoInverseBlade(a)); }
inline MV Join(const MV& a, const MV& b) { return Pruned(GA::Join(a, b)); }
inline MV Meet(const MV& a, const MV& b) { return Pruned(GA::Meet(a, b)); }
inline MV BladeProject(const MV& a, const MV& n) { return Pruned(GA::Project(a, n)); }
inline MV BladeReject(const MV& a, const MV& n) { return Pruned(GA::Reject(a, n)); }

inline std::vector<MV> BladeProjectVec(const std::vector<MV>& vec_a, const MV& n)
{
    std::vector<MV> out;
    GA::Project(out, n, vec_a);
    return out;
}

inline std::vector<MV> BladeRejectVec(const std::vector<MV>& vec_a, const MV& n)
{
    std::vector<MV> out;
    GA::Reject(out, n, vec_a);
    return out;
}

} // namespace Kiv::Module
