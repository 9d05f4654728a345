// Registration of the double build's `inv`, called by the module start-up in
// the place where the integer build registers its modular `inv`.
#pragma once

#include <pybind11/pybind11.h>

namespace Kiv::Module {

void RegisterRealInverse(pybind11::module_& m);

} // namespace Kiv::Module
