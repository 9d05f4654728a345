// The dense coefficient array: two axes as a matrix, three as a tensor.
// Two axis indices name the row and column axes, so a transposed view of
// stored elements needs no copy; every operation here honours such a view.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "algebra/error.h"

namespace Kiv {

// Walks the elements of one axis: an element pointer and a stride counted in
// elements. The pointer is only stepped between elements the caller reads,
// never past the end of the array.
template <class Element>
class CStrideIteratorOf {
public:
    CStrideIteratorOf(Element* pointer, std::size_t stride) : pointer(pointer), stride(stride)
    {
        // A zero stride would revisit one element forever.
        if (stride == 0) {
            if constexpr (std::is_const_v<Element>)
                Fail("CStrideIteratorConst", 243, "Stride must not be zero.");
            else
                Fail("CStrideIterator", 71, "Stride must not be zero.");
        }
    }

    Element& operator*() const { return *pointer; }

    CStrideIteratorOf& operator++()
    {
        pointer += stride;
        return *this;
    }

    std::size_t Stride() const { return stride; }

private:
    Element* pointer;
    std::size_t stride;
};

template <class T>
using CStrideIterator = CStrideIteratorOf<T>;
template <class T>
using CStrideIteratorConst = CStrideIteratorOf<const T>;

template <class T>
class CMatrix {
public:
    std::vector<T> data;              // elements, row-major over the storage axes
    std::vector<std::size_t> dims;    // length of each storage axis
    std::vector<std::size_t> strides; // element stride of each storage axis
    std::size_t ndims = 0;            // 0 (empty), 2 (matrix) or 3 (tensor)
    std::size_t size = 0;             // number of elements; 0 marks the empty matrix
    std::size_t rowAxis = 0;          // (1, 0) makes the matrix a view of its transpose
    std::size_t colAxis = 1;

    std::size_t RowCount() const { return size == 0 ? 0 : dims[rowAxis]; }
    std::size_t ColCount() const { return size == 0 ? 0 : dims[colAxis]; }

    // The view becomes rows x cols (a transposed view keeps its orientation,
    // so every element it addresses lies inside `data`). Earlier elements
    // keep their values and places in `data`; callers that reuse a matrix
    // clear it themselves.
    void SetSize(std::size_t rows, std::size_t cols)
    {
        Guarded("SetSize", 148, "Error resizing matrix", [&] { SizeTo(StorageLengths(rows, cols)); });
    }

    void SetSize3D(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        SizeTo({a, b, c});
    }

    // New shape rows x cols of the view; element (r, c) keeps its value where
    // it lies inside both shapes, every other element is 0.
    void Resize(std::size_t rows, std::size_t cols)
    {
        Guarded("Resize", 124, "Error resizing matrix:", [&] {
            const std::vector<std::size_t> lengths = StorageLengths(rows, cols);
            if (size == 0) {
                SizeTo(lengths);
                return;
            }
            if (lengths.size() != ndims)
                Fail("Resize", 228, "Can only resize to array of same dimension");
            CMatrix old;
            old.TakeStorage(*this);
            SizeTo(lengths); // `data` starts empty here, so every element is 0
            if (size == 0)
                return;
            CopyOverlap(old);
        });
    }

    // Turns the matrix into plain storage of its transpose: new storage
    // element (j, i) is old storage element (i, j). Applied to a transposed
    // view, the matrix keeps every element and becomes plain.
    void MaterializeTranspose()
    {
        rowAxis = 0;
        colAxis = 1;
        const std::size_t rows = size == 0 ? 0 : dims[0];
        const std::size_t cols = size == 0 ? 0 : dims[1];
        CMatrix plain;
        plain.SizeTo({cols, rows});
        for (std::size_t i = 0; i < rows; ++i) {
            CStrideIteratorConst<T> from(data.data() + i * strides[0], strides[1]);
            CStrideIterator<T> to(plain.data.data() + i, plain.strides[0]);
            if (from.Stride() == 1 && to.Stride() == 1) {
                std::copy_n(&*from, cols, &*to);
                continue;
            }
            for (std::size_t j = 0; j < cols; ++j) {
                if (j > 0) {
                    ++from;
                    ++to;
                }
                *to = *from;
            }
        }
        TakeStorage(plain);
    }

    // Iterator along the last axis from `position`, one index per axis.
    CStrideIterator<T> Begin(const std::vector<std::size_t>& position)
    {
        if (position.size() != ndims)
            Fail("Begin", 629, "Position array is not of correct size");
        std::size_t offset = 0;
        for (std::size_t k = 0; k < ndims; ++k)
            offset += strides[k] * position[k];
        // The empty matrix has no axis to walk: its stride 0 is refused.
        return CStrideIterator<T>(data.data() + offset, ndims == 0 ? 0 : strides[ndims - 1]);
    }

    T* GetElementAddress(std::size_t r, std::size_t c) { return data.data() + ElementOffset(r, c); }
    const T* GetElementAddress(std::size_t r, std::size_t c) const { return data.data() + ElementOffset(r, c); }

    // Plain layout: a contiguous row of ColCount() elements. Transposed view:
    // the row's elements lie dims[1] apart.
    T* GetRowStart(std::size_t i) { return data.data() + RowOffset(i); }
    const T* GetRowStart(std::size_t i) const { return data.data() + RowOffset(i); }

private:
    // Storage axis lengths of a rows x cols view under the current axis pair.
    std::vector<std::size_t> StorageLengths(std::size_t rows, std::size_t cols) const
    {
        return rowAxis == 1 ? std::vector<std::size_t>{cols, rows} : std::vector<std::size_t>{rows, cols};
    }

    // The common sizing step of every shape change; the axis pair stays.
    void SizeTo(const std::vector<std::size_t>& lengths)
    {
        ndims = lengths.size();
        dims = lengths;
        strides.assign(ndims, 1);
        std::size_t product = 1;
        for (std::size_t k = ndims; k-- > 0;) {
            strides[k] = product;
            // A wrapped product would make the lengths address past `data`.
            if (lengths[k] != 0 && product > std::numeric_limits<std::size_t>::max() / lengths[k])
                throw std::length_error("matrix size exceeds the addressable range");
            product *= lengths[k];
        }
        size = product;
        if (size == 0) {
            std::vector<T>().swap(data);
            dims.clear();
            strides.clear();
            ndims = 0;
            return;
        }
        data.resize(size);
    }

    // Moves the storage of `other` here and leaves `other` empty; the axis
    // pairs stay where they are.
    void TakeStorage(CMatrix& other)
    {
        data.swap(other.data);
        std::vector<T>().swap(other.data);
        dims = std::move(other.dims);
        strides = std::move(other.strides);
        ndims = std::exchange(other.ndims, 0);
        size = std::exchange(other.size, 0);
        other.dims.clear();
        other.strides.clear();
    }

    // Copies the block both storages share, one contiguous line of the last
    // axis at a time, walking the leading axes in odometer order (axis 0
    // fastest).
    void CopyOverlap(CMatrix& old)
    {
        std::vector<std::size_t> limit(ndims);
        for (std::size_t k = 0; k < ndims; ++k)
            limit[k] = std::min(old.dims[k], dims[k]);
        std::vector<std::size_t> position(ndims, 0);
        for (;;) {
            CStrideIterator<T> to = Begin(position);
            CStrideIterator<T> from = old.Begin(position);
            std::copy_n(&*from, limit[ndims - 1], &*to);
            std::size_t k = 0;
            while (k + 1 < ndims && ++position[k] == limit[k])
                position[k++] = 0;
            if (k + 1 == ndims)
                return;
        }
    }

    // The empty matrix has no elements; callers never address one.
    std::size_t ElementOffset(std::size_t r, std::size_t c) const
    {
        if (size == 0)
            return 0;
        return rowAxis == 1 ? c * dims[1] + r : r * dims[colAxis] + c;
    }

    std::size_t RowOffset(std::size_t i) const
    {
        if (size == 0)
            return 0;
        return rowAxis == 1 ? i : i * dims[colAxis];
    }
};

} // namespace Kiv
