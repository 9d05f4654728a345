// The build configuration, chosen by the compile definition KIV_BUILD_OSTREL
// or KIV_BUILD_QUENBY: coefficient type, algebra configuration and the
// docstrings that name the arithmetic. Beyond this header the builds differ
// only in what KIV_INTEGER_BUILD selects (the modular functions) and in the
// real inverse of inverse_real/.
#pragma once

#include <cstdint>

#include "algebra/multivector.h"

namespace Kiv::Module {

#if defined(KIV_BUILD_OSTREL)
#define KIV_INTEGER_BUILD 1
using T = std::int64_t;
using Blade = GA::CBlade<10, 0>;
#define KIV_ARITHMETIC_NOTE " (integer arithmetic)"
#elif defined(KIV_BUILD_QUENBY)
#define KIV_INTEGER_BUILD 0
using T = double;
using Blade = GA::CBlade<3, 0>;
#define KIV_ARITHMETIC_NOTE ""
#else
#error "define KIV_BUILD_OSTREL or KIV_BUILD_QUENBY"
#endif

using MV = GA::CDynamicMultivector<T, Blade>;

static_assert(sizeof(T) == 8, "coefficients are 64-bit");

} // namespace Kiv::Module
