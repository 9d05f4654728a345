// The set of blade ids of one configuration, a fixed array of 32-bit words
// held by value, and the conversions between a multivector and a column over
// such a set. A member's position (the number of members below it) numbers
// the rows, columns and axes of every matrix and tensor over a mask.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "algebra/bits.h"
#include "algebra/matrix.h"
#include "algebra/multivector.h"

namespace Kiv::GA {

template <class Blade>
class CBladeMask {
public:
    static constexpr std::size_t W = std::max<std::size_t>(1, Blade::AlgebraDim / 32);
    // Bit positions per word that stand for blade ids: W * B = 2^N.
    static constexpr unsigned B = std::min<unsigned>(32, Blade::AlgebraDim);

    std::array<std::uint32_t, W> words{};

    friend bool operator==(const CBladeMask&, const CBladeMask&) = default;

    // Ids of 2^N or more have no bit; they are ignored rather than written
    // outside the words (the Python boundary rejects them before they get here).
    void Add(BladeId id)
    {
        if (id < Blade::AlgebraDim)
            words[id / 32] |= std::uint32_t(1) << (id % 32);
    }

    bool Contains(BladeId id) const
    {
        return id < Blade::AlgebraDim && (words[id / 32] >> (id % 32) & 1) != 0;
    }

    unsigned Count() const
    {
        unsigned count = 0;
        for (const std::uint32_t word : words)
            count += PopCount(word);
        return count;
    }

    // Whether id is a member; index receives the number of members below id.
    // Not guarded: callers add their own frames.
    bool GetIndex(unsigned& index, BladeId id) const
    {
        return Locate(index, id, [this](std::size_t w) {
            unsigned below = 0;
            for (std::size_t i = 0; i < w; ++i)
                below += PopCount(words[i]);
            return below;
        });
    }

    // GetIndex with membersBelow(w), the number of members in the words
    // before word w, supplied by the caller (CBladeMaskIndex counts them once).
    template <class MembersBelow>
    bool Locate(unsigned& index, BladeId id, MembersBelow membersBelow) const
    {
        index = 0;
        const std::size_t w = id / 32;
        const unsigned b = id % 32;
        // An id beyond the configuration has no bit to scan to.
        if (w >= W || b >= B)
            Fail("GetIndex", 188, "Corrupted CBladeMask instance");
        index = membersBelow(w) + PopCount(words[w] & ((std::uint32_t(1) << b) - 1));
        return (words[w] >> b & 1) != 0;
    }

    struct Member {
        BladeId id;
        unsigned position;
    };

    // Visits the members in ascending id order, each with its position.
    class Iterator {
    public:
        Member operator*() const { return {id, position}; }
        Iterator& operator++()
        {
            id = mask->NextFrom(id + 1);
            ++position;
            return *this;
        }
        bool operator==(const Iterator& other) const { return id == other.id; }

    private:
        friend class CBladeMask;
        Iterator(const CBladeMask* mask, BladeId id, unsigned position) : mask(mask), id(id), position(position) {}
        const CBladeMask* mask;
        BladeId id;
        unsigned position;
    };

    Iterator begin() const { return Iterator(this, NextFrom(0), 0); }
    Iterator end() const { return Iterator(this, Blade::AlgebraDim, 0); }

private:
    // The smallest member at or above `from`, or 2^N when there is none.
    BladeId NextFrom(BladeId from) const
    {
        constexpr std::uint32_t idBits = B == 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << B) - 1;
        for (std::size_t w = from / 32; w < W; ++w) {
            std::uint32_t word = words[w] & idBits;
            if (w == from / 32)
                word &= ~std::uint32_t(0) << (from % 32);
            if (word != 0)
                return BladeId(32 * w + std::countr_zero(word));
        }
        return Blade::AlgebraDim;
    }
};

// Positions of arbitrary ids in one mask, for callers that look up one id
// per pair of blades: the members below each word are counted once here,
// so a lookup costs one population count. Results and failure are those
// of CBladeMask::GetIndex.
template <class Blade>
class CBladeMaskIndex {
    using Mask = CBladeMask<Blade>;

public:
    explicit CBladeMaskIndex(const Mask& mask) : mask(mask)
    {
        unsigned count = 0;
        for (std::size_t w = 0; w < Mask::W; ++w) {
            below[w] = count;
            count += PopCount(mask.words[w]);
        }
    }

    bool GetIndex(unsigned& index, BladeId id) const
    {
        return mask.Locate(index, id, [this](std::size_t w) { return below[w]; });
    }

private:
    Mask mask;
    std::array<unsigned, Mask::W> below;
};

// Duplicates merge; the order of the list does not matter.
template <class Blade>
CBladeMask<Blade> ToBladeMask(const std::vector<BladeId>& ids)
{
    CBladeMask<Blade> mask;
    for (const BladeId id : ids)
        mask.Add(id);
    return mask;
}

// The members of a mask in ascending order.
template <class Blade>
std::vector<BladeId> MaskIds(const CBladeMask<Blade>& mask)
{
    std::vector<BladeId> ids;
    ids.reserve(mask.Count());
    for (const auto [id, position] : mask)
        ids.push_back(id);
    return ids;
}

// M becomes a Count() x 1 column: A's coefficient at each member exactly as
// stored (precision unused), 0 where A stores none. Ids outside the mask are
// ignored.
template <class T, class Blade>
void ToMatrix(CMatrix<T>& M, const CDynamicMultivector<T, Blade>& A, const CBladeMask<Blade>& mask)
{
    Guarded("ToMatrix", 162, "Error converting multivector to matrix", [&] { M.SetSize(mask.Count(), 1); });
    std::fill(M.data.begin(), M.data.end(), T(0)); // a reused matrix keeps no old values
    for (const auto [id, k] : mask)
        *M.GetElementAddress(k, 0) = A.GetValueOrZero(id);
}

// Stores column 0 of X at the members, inserting or overwriting; values are
// stored unchanged (zeros and NaN included) and other entries of result
// stay. Callers prune where they want a clean result.
template <class T, class Blade>
void ToMultivector(CDynamicMultivector<T, Blade>& result, const CMatrix<T>& X, const CBladeMask<Blade>& mask)
{
    Guarded("ToMultivector", 216, "Error converting multivector to matrix", [&] {
        if (X.RowCount() != mask.Count())
            Fail("ToMultivector", 199, "Incompatible blade mask");
        for (const auto [id, k] : mask)
            result.coefficients[id] = *X.GetElementAddress(k, 0);
    });
}

} // namespace Kiv::GA
