// The DynMV class: the build's multivector with its eight members.
#pragma once

#include <map>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/boundary.h"

namespace Kiv::Module {

// Each lambda reads or writes the coefficient map directly; set and from_dict are the only members
// that check ids, and get reads absent ids as zero.
inline void RegisterDynMV(py::module_& m)
{
    py::class_<MV>(m, "DynMV")
        .def(py::init<>())
        .def(
            "set",
            [](MV& self, GA::BladeId blade_id, T value) {
                // The id is checked before the map is touched, so an id at or above ALGEBRA_DIM
                // raises ValueError and leaves self unchanged.
                CheckBladeId(blade_id);
                // A zero is stored like any other value, so it still counts in blade_count.
                self.coefficients[blade_id] = value;
            },
            py::arg("blade_id"), py::arg("value"))
        .def(
            "get",
            [](const MV& self, GA::BladeId blade_id) { return self.GetValueOrZero(blade_id); },
            py::arg("blade_id"))
        .def("to_dict",
             [](const MV& self) {
                 py::dict d;
                 // Every stored entry is copied, stored zeros included.
                 for (const auto& [id, v] : self.coefficients)
                     d[py::int_(id)] = py::cast(v);
                 return d;
             })
        .def(
            "from_dict",
            [](MV& self, const std::map<GA::BladeId, T>& coeffs) {
                // All ids are checked first, so one bad key raises before any entry changes; the
                // new map then replaces the old one whole, dropping every id absent from coeffs.
                for (const auto& entry : coeffs)
                    CheckBladeId(entry.first);
                self.coefficients = coeffs;
            },
            py::arg("coeffs"))
        .def("blade_count", [](const MV& self) { return self.coefficients.size(); })
        .def("reset", [](MV& self) { self.coefficients.clear(); })
        .def("prune", [](MV& self) { self.Prune(); });
}

} // namespace Kiv::Module
