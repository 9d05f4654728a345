/*
 * Gives each coefficient type its printf conversion text through explicit specializations of
 * ValueFormatString.
 */
#include "algebra/format.h"

// Default visibility keeps these specializations exported even when the module is built with
// hidden symbols.
#define KIV_EXPORT __attribute__((visibility("default")))

namespace Kiv {

template <> KIV_EXPORT std::string ValueFormatString<int>() { return "%d"; }
template <> KIV_EXPORT std::string ValueFormatString<unsigned int>() { return "%u"; }
// A float passed to printf is promoted to double, so both types share %g.
template <> KIV_EXPORT std::string ValueFormatString<float>() { return "%g"; }
template <> KIV_EXPORT std::string ValueFormatString<double>() { return "%g"; }
template <> KIV_EXPORT std::string ValueFormatString<long>() { return "%ld"; }
template <> KIV_EXPORT std::string ValueFormatString<unsigned long>() { return "%lu"; }

} // namespace Kiv
