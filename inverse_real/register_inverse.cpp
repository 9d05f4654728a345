// The double build's `inv`(a); compiled into quenby only.
#include "inverse_real/register_inverse.h"

#include <stdexcept>

#include "python/config.h"
#include "python/mv_caster.h"
#include "inverse_real/real_inverse.h"

namespace Kiv::Module {

namespace {

MV RealInverse(const MV& a)
{
    MV result;
    if (GA::Inverse(result, a) != 0)
        throw std::runtime_error("Multivector is not invertible");
    result.Prune();
    return result;
}

} // namespace

void RegisterRealInverse(pybind11::module_& m)
{
    m.def("inv", &RealInverse, pybind11::arg("a"), "Multiplicative inverse");
}

} // namespace Kiv::Module
