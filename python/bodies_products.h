// Bodies of the product functions: a fresh result, one kernel, pruned.
#pragma once

#include "algebra/products.h"
#include "python/boundary.h"

namespace Kiv::Module {

using PlainKernel = void (*)(MV&, const MV&, const MV&);
using InvolutionKernel = void (*)(MV&, const MV&, bool, const MV&, bool);

template <PlainKernel Kernel>
MV PlainProduct(const MV& a, const MV& b)
{
    MV result;
    Kernel(result, a, b);
    result.Prune();
    return result;
}

template <InvolutionKernel Kernel>
MV InvolutionProduct(const MV& a, bool flag_a, const MV& b, bool flag_b)
{
    MV result;
    Kernel(result, a, flag_a, b, flag_b);
    result.Prune();
    return result;
}

#if KIV_INTEGER_BUILD
inline MV GpMod(const MV& a, const MV& b, unsigned mod)
{
    CheckModulus(mod);
    const T m = static_cast<T>(mod);
    MV result;
    GA::GeometricProductMod(result, a, b, m, m);
    result.Prune();
    return result;
}

// The modulus is accepted and its reduction left to the caller.
template <PlainKernel Kernel>
MV ProductIgnoringModulus(const MV& a, const MV& b, unsigned /*mod*/)
{
    return PlainProduct<Kernel>(a, b);
}
#endif

} // namespace Kiv::Module
