// The conversion of every DynMV argument, `self` of the members included.
// Python can make a DynMV without running `__init__` (`DynMV.__new__(DynMV)`,
// as copy and serialisation helpers do); pybind11 would then hand the body
// storage in which no multivector was ever constructed. This caster refuses
// such an instance before anything reads it and otherwise converts as
// pybind11 does. Every translation unit that converts a DynMV includes it.
#pragma once

#include <pybind11/pybind11.h>

#include "python/config.h"

namespace pybind11::detail {

template <>
class type_caster<Kiv::Module::MV> : public type_caster_base<Kiv::Module::MV> {
public:
    bool load(handle src, bool convert)
    {
        if (typeinfo != nullptr && src && PyObject_TypeCheck(src.ptr(), typeinfo->type)) {
            const auto held = reinterpret_cast<instance*>(src.ptr())->get_value_and_holder(typeinfo, false);
            // Tested on `inst`: the truth value of `held` is that of its value
            // pointer, which pybind11 may have set without constructing a value.
            if (held.inst != nullptr && !held.holder_constructed())
                throw type_error("DynMV object is not initialised: DynMV.__init__() was never called on it");
        }
        return type_caster_base<Kiv::Module::MV>::load(src, convert);
    }
};

} // namespace pybind11::detail
