// Population count and parity of 32-bit words, written with shifts, masks
// and one multiplication. No population-count instruction is assumed (no
// host-specific flag is used), and without one std::popcount becomes a
// library call, which the blade signs and mask lookups cannot afford.
#pragma once

#include <cstdint>

namespace Kiv {

constexpr unsigned PopCount(std::uint32_t x)
{
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
}

// 1 when x has an odd number of set bits.
constexpr unsigned Parity(std::uint32_t x)
{
    x ^= x >> 16;
    x ^= x >> 8;
    x ^= x >> 4;
    x ^= x >> 2;
    x ^= x >> 1;
    return x & 1u;
}

} // namespace Kiv
