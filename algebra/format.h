// printf conversion texts per coefficient type; six instances are exported
// from each module (format.cpp) and nothing calls them.
#pragma once

#include <string>

namespace Kiv {

template <class T>
std::string ValueFormatString();

} // namespace Kiv
