// The NumPy side of every array argument and result: arguments of any dtype
// and layout cast to the build's element type, results as new row-major
// arrays that Python owns.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "algebra/matrix.h"
#include "python/config.h"

namespace Kiv::Module {

namespace py = pybind11;

// An array argument: NumPy converts any array-like, unsafe casts included;
// bodies read it through its own strides (unchecked<2>), so every layout
// reads correctly.
using NumPyArg = py::array_t<T, py::array::forcecast>;

// A new rows x columns array of the matrix as its axes present it (a
// transposed view included); a matrix without elements gives shape (0, 0).
inline py::array_t<T> MatrixToNumPy(const CMatrix<T>& M)
{
    const std::size_t rows = M.RowCount(), cols = M.ColCount();
    py::array_t<T> result({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(cols)});
    T* out = result.mutable_data();
    for (std::size_t i = 0; i < rows; ++i) {
        if (M.rowAxis == 0) {
            std::copy_n(M.GetRowStart(i), cols, out + i * cols);
            continue;
        }
        for (std::size_t j = 0; j < cols; ++j)
            out[i * cols + j] = *M.GetElementAddress(i, j);
    }
    return result;
}

// A new three-axis array of the tensor's elements in storage order. The
// shape is passed because an empty tensor keeps no axes, while its array
// still has the three lengths; for a non-empty tensor they are its dims.
inline py::array_t<T> TensorToNumPy(const CMatrix<T>& tensor, const std::array<std::size_t, 3>& shape)
{
    const std::size_t count = shape[0] * shape[1] * shape[2];
    if (tensor.size != count)
        throw std::logic_error("TensorToNumPy: shape does not match the tensor");
    py::array_t<T> result({static_cast<py::ssize_t>(shape[0]), static_cast<py::ssize_t>(shape[1]),
                           static_cast<py::ssize_t>(shape[2])});
    std::copy_n(tensor.data.data(), tensor.size, result.mutable_data());
    return result;
}

} // namespace Kiv::Module
