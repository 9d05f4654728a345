// The conversion of every DynMV argument, `self` of the members included.
// Python can make a DynMV without running `__init__` (`DynMV.__new__(DynMV)`,
// as copy and serialisation helpers do); pybind11 would then hand the body
// storage in which no multivector was ever constructed. This caster refuses
// such an instance before anything reads it and otherwise converts as
// pybind11 does. Every translation unit that converts a DynMV includes it.
#pragma once

#include <utility>

#include <pybind11/pybind11.h>

#include "python/config.h"

namespace pybind11::detail {

template <>
class type_caster<Kiv::Module::MV> : public type_caster_base<Kiv::Module::MV> {
public:
    bool load(handle src, bool convert) { return load_impl<type_caster>(src, convert); }

    // pybind11 calls this for every instance of DynMV or of a subclass that
    // it is about to bind, before anything reads the value.
    void load_value(value_and_holder&& held)
    {
        if (!held.holder_constructed())
            throw type_error("DynMV object is not initialised: DynMV.__init__() was never called on it");
        type_caster_base<Kiv::Module::MV>::load_value(std::move(held));
    }
};

} // namespace pybind11::detail
