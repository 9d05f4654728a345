// Checks shared by every body at the Python boundary.
#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "python/config.h"
#include "python/mv_caster.h"

namespace Kiv::Module {

namespace py = pybind11;

using BladeIds = std::vector<GA::BladeId>;

// Blade ids must be below 2^N; nothing may index a mask with a larger one.
inline void CheckBladeId(GA::BladeId id)
{
    if (id >= Blade::AlgebraDim)
        throw py::value_error("blade id " + std::to_string(id) + " is out of range: ids must be below " +
                              std::to_string(Blade::AlgebraDim));
}

inline void CheckBladeIds(const BladeIds& ids)
{
    for (const GA::BladeId id : ids)
        CheckBladeId(id);
}

// A modulus of 0 would divide by zero.
inline void CheckModulus(unsigned mod)
{
    if (mod == 0)
        throw py::value_error("mod must be non-zero");
}

// Involution selector of the product matrices and tensors: "rev" is 1 and
// "conj" 2, compared exactly; every other text is 0, the identity.
inline int DecodeInvolution(const std::string& selector)
{
    if (selector == "rev")
        return 1;
    if (selector == "conj")
        return 2;
    return 0;
}

// Raises RuntimeError with `prefix` followed by the rejected selector exactly
// as passed. The message is built here because pybind11's translation of a
// C++ exception stops at a NUL and fails on bytes that are not UTF-8: the
// NUL and what follows it stay, and such bytes appear as \xNN.
[[noreturn]] inline void RejectSelector(const char* prefix, const std::string& selector)
{
    const std::string text = prefix + selector;
    const auto message = py::reinterpret_steal<py::object>(
        PyUnicode_DecodeUTF8(text.data(), static_cast<py::ssize_t>(text.size()), "backslashreplace"));
    if (!message)
        throw py::error_already_set();
    py::set_error(PyExc_RuntimeError, message);
    throw py::error_already_set();
}

} // namespace Kiv::Module
