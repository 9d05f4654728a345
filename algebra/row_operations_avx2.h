// The elimination's row operations modulo m with AVX2, for 64-bit integers
// and 3 <= |m| < 2^32, chosen at run time: the CPU is asked once, and only
// the functions marked target("avx2") below contain AVX2 instructions, so
// the library runs on any x86-64 machine. Everything else uses the scalar
// SubtractCombination of algebra/solvers.h.
//
// Why the results cannot differ: the operands are half-space values (the
// elimination only hands over values it has reduced, never the caller's
// first column), and every value here is computed exactly modulo m and
// ends reduced to its half-space value, which is unique. With h = |m| >> 1
// and R the half-space value of 2^32 mod |m| (|R| <= h):
//
// - A half-space value fits 32 bits, so _mm256_mul_epi32 (signed 32 x 32 ->
//   64 bits) forms four exact products, each at most h^2 < 2^62.
// - Fold, for every 64-bit v: v = hi 2^32 + lo with lo in [0, 2^32) and hi
//   in [-2^31, 2^31); v' = hi R + lo is congruent to v and |v'| < F =
//   2^31 |R| + 2^32. A sum takes `deferrable` products between folds,
//   chosen so that F + deferrable h^2 < 2^63 (at least one for every
//   |m| < 2^32): it never leaves 64 bits.
// - Quotient fold, for every 64-bit v, used last where F is too large for
//   the final reduction: v' = hi R - q |m| + lo with q = round(hi R / |m|)
//   estimated in double (|hi R / |m|| <= 2^30, the estimate within 2^-22),
//   so |v'| < 2^32 + h + 2^11.
// - Final reduction, for |v| <= min(2^50, (2^31 - 1) |m| - h - 1): x = v -
//   low - |m| (low = h - |m| + 1, the smallest half-space value) is exact in
//   double; q = round(x / |m|), estimated within 2^-21, is floor((v - low) /
//   |m|) or one less, so v - q |m| lies in [low, low + 2 |m|), and one
//   conditional subtraction of |m| leaves [low, h].
// - q |m| (|q| < 2^31) is one _mm256_mul_epu32 of 2^31 + q by |m|, less
//   2^31 |m|; adding 1.5 2^52 + 2^31 to a double y (|y| < 2^31) leaves
//   2^31 + round(y) in the low 32 bits of its representation.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "algebra/arith.h"

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define KIV_HAVE_AVX2_ROW_OPERATIONS 1
#include <immintrin.h>
#else
#define KIV_HAVE_AVX2_ROW_OPERATIONS 0
#endif

namespace Kiv::Solver {

// For tests: true keeps every elimination on the scalar row operations, so
// that both paths can be run on the same cases.
inline std::atomic<bool>& ScalarPathForced()
{
    static std::atomic<bool> forced{false};
    return forced;
}

inline void ForceScalarPath(bool on)
{
    ScalarPathForced().store(on, std::memory_order_relaxed);
}

// Whether the elimination modulo |m| = am runs its row operations with AVX2
// on this machine. |m| of 1 and 2 stay scalar: the final reduction needs
// |m| >= 3.
inline bool VectorRowOperationsApply(std::uint64_t am)
{
#if KIV_HAVE_AVX2_ROW_OPERATIONS
    static const bool cpu = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return cpu && am >= 3 && am < (std::uint64_t(1) << 32) && !ScalarPathForced().load(std::memory_order_relaxed);
#else
    (void)am;
    return false;
#endif
}

#if KIV_HAVE_AVX2_ROW_OPERATIONS

// The constants of the reductions for one modulus |m| = am, 3 <= am < 2^32.
struct CVectorModulus {
    explicit CVectorModulus(std::uint64_t am)
    {
        const std::uint64_t h = am >> 1;
        const auto r = static_cast<std::int64_t>((std::uint64_t(1) << 32) % am);
        fold = r > static_cast<std::int64_t>(h) ? r - static_cast<std::int64_t>(am) : r;
        modulus = static_cast<std::int64_t>(am);
        half = static_cast<std::int64_t>(h);
        quotientOffset = static_cast<std::int64_t>(am << 31);
        foldRatio = static_cast<double>(fold) / static_cast<double>(am);
        reciprocal = 1.0 / static_cast<double>(am);
        finalOffset = 0x1.8p52 + static_cast<double>(h + 1);
        const std::uint64_t folded = (std::uint64_t(1) << 31) * UnsignedMagnitude(fold) + (std::uint64_t(1) << 32);
        const std::uint64_t room = std::uint64_t(std::numeric_limits<std::int64_t>::max()) - folded;
        deferrable = static_cast<std::size_t>(std::min<std::uint64_t>(room / (h * h), std::uint64_t(1) << 20));
        const std::uint64_t finalBound = std::min(std::uint64_t(1) << 50, ((std::uint64_t(1) << 31) - 1) * am - h - 1);
        plainLastFold = folded <= finalBound;
    }

    std::int64_t modulus, half, fold, quotientOffset;
    double foldRatio, reciprocal, finalOffset;
    std::size_t deferrable; // products a sum takes between two folds
    bool plainLastFold;     // a folded sum lies in the final reduction's range
};

namespace Avx2 {

#define KIV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

KIV_AVX2_INLINE __m256i Broadcast(std::int64_t v)
{
    return _mm256_set1_epi64x(v);
}

KIV_AVX2_INLINE __m256d Broadcast(double v)
{
    return _mm256_set1_pd(v);
}

// The first `count` (0..4) lanes.
KIV_AVX2_INLINE __m256i LaneMask(std::size_t count)
{
    return _mm256_cmpgt_epi64(Broadcast(static_cast<std::int64_t>(count)), _mm256_setr_epi64x(0, 1, 2, 3));
}

// With `masked`, only the lanes of `mask`; the callers' conditions are
// constants once their loops are unrolled.
KIV_AVX2_INLINE __m256i Load(const std::int64_t* p, bool masked, __m256i mask)
{
    return masked ? _mm256_maskload_epi64(reinterpret_cast<const long long*>(p), mask)
                  : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

KIV_AVX2_INLINE void Store(std::int64_t* p, bool masked, __m256i mask, __m256i v)
{
    if (masked)
        _mm256_maskstore_epi64(reinterpret_cast<long long*>(p), mask, v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// 2^31 + round(x) in the low 32 bits of each lane, |x| < 2^31.
KIV_AVX2_INLINE __m256i RoundToBiasedInt(__m256d x)
{
    return _mm256_castpd_si256(_mm256_add_pd(x, Broadcast(0x1.8p52 + 0x1p31)));
}

KIV_AVX2_INLINE __m256i Fold(__m256i v, const CVectorModulus& c)
{
    const __m256i hi = _mm256_srli_epi64(v, 32);
    const __m256i lo = _mm256_and_si256(v, Broadcast(std::int64_t(0xFFFFFFFF)));
    return _mm256_add_epi64(_mm256_mul_epi32(hi, Broadcast(c.fold)), lo);
}

KIV_AVX2_INLINE __m256i QuotientFold(__m256i v, const CVectorModulus& c)
{
    const __m256i hi = _mm256_srli_epi64(v, 32);
    const __m256i lo = _mm256_and_si256(v, Broadcast(std::int64_t(0xFFFFFFFF)));
    // 2^52 + (hi + 2^31) as a double, less 2^52 + 2^31: hi exactly.
    const __m256i hiBits = _mm256_xor_si256(hi, Broadcast(std::int64_t(0x4330000080000000)));
    const __m256d hiValue = _mm256_sub_pd(_mm256_castsi256_pd(hiBits), Broadcast(0x1p52 + 0x1p31));
    const __m256i q = RoundToBiasedInt(_mm256_mul_pd(hiValue, Broadcast(c.foldRatio)));
    const __m256i hiFold = _mm256_mul_epi32(hi, Broadcast(c.fold));
    const __m256i qm = _mm256_mul_epu32(q, Broadcast(c.modulus));
    return _mm256_add_epi64(_mm256_sub_epi64(_mm256_add_epi64(hiFold, Broadcast(c.quotientOffset)), qm), lo);
}

KIV_AVX2_INLINE __m256i FinalReduce(__m256i v, const CVectorModulus& c)
{
    // 1.5 2^52 + v as a double (|v| < 2^51), less 1.5 2^52 + low + |m|.
    const __m256i bits = _mm256_add_epi64(v, Broadcast(std::int64_t(0x4338000000000000)));
    const __m256d x = _mm256_sub_pd(_mm256_castsi256_pd(bits), Broadcast(c.finalOffset));
    const __m256i q = RoundToBiasedInt(_mm256_mul_pd(x, Broadcast(c.reciprocal)));
    const __m256i qm = _mm256_mul_epu32(q, Broadcast(c.modulus));
    const __m256i r = _mm256_add_epi64(_mm256_sub_epi64(v, qm), Broadcast(c.quotientOffset));
    const __m256i over = _mm256_cmpgt_epi64(r, Broadcast(c.half));
    return _mm256_sub_epi64(r, _mm256_and_si256(over, Broadcast(c.modulus)));
}

// The half-space value of any 64-bit v.
template <bool PlainLastFold>
KIV_AVX2_INLINE __m256i Reduce(__m256i v, const CVectorModulus& c)
{
    if constexpr (PlainLastFold)
        return FinalReduce(Fold(v, c), c);
    else
        return FinalReduce(QuotientFold(v, c), c);
}

// Entries j .. j + 4 Vectors - 1 of SubtractCombination below; with Masked
// only the lanes of `mask` in the last register are read and written.
template <int Vectors, bool Masked, bool PlainLastFold>
KIV_AVX2_INLINE void SubtractCombinationSpan(std::int64_t* target, std::size_t j, const std::int64_t* const* sources,
                                             const std::int64_t* f, std::size_t terms, __m256i mask,
                                             const CVectorModulus& c)
{
    __m256i sum[Vectors];
#pragma GCC unroll 4
    for (int v = 0; v < Vectors; ++v)
        sum[v] = Load(target + j + 4 * v, Masked && v + 1 == Vectors, mask);
    for (std::size_t s0 = 0;;) {
        const std::size_t s1 = std::min(terms, s0 + c.deferrable);
        for (std::size_t s = s0; s < s1; ++s) {
            const __m256i fs = Broadcast(f[s]);
#pragma GCC unroll 4
            for (int v = 0; v < Vectors; ++v) {
                const __m256i x = Load(sources[s] + j + 4 * v, Masked && v + 1 == Vectors, mask);
                sum[v] = _mm256_sub_epi64(sum[v], _mm256_mul_epi32(x, fs));
            }
        }
        if (s1 == terms)
            break;
#pragma GCC unroll 4
        for (int v = 0; v < Vectors; ++v)
            sum[v] = Fold(sum[v], c);
        s0 = s1;
    }
#pragma GCC unroll 4
    for (int v = 0; v < Vectors; ++v)
        Store(target + j + 4 * v, Masked && v + 1 == Vectors, mask, Reduce<PlainLastFold>(sum[v], c));
}

template <bool PlainLastFold>
__attribute__((target("avx2"))) inline void SubtractCombination(std::int64_t* target, std::size_t count,
                                                                const std::int64_t* const* sources,
                                                                const std::int64_t* f, std::size_t terms,
                                                                const CVectorModulus& c)
{
    const __m256i all = Broadcast(std::int64_t(-1));
    std::size_t j = 0;
    for (; j + 16 <= count; j += 16)
        SubtractCombinationSpan<4, false, PlainLastFold>(target, j, sources, f, terms, all, c);
    for (; j + 8 <= count; j += 8)
        SubtractCombinationSpan<2, false, PlainLastFold>(target, j, sources, f, terms, all, c);
    for (; j + 4 <= count; j += 4)
        SubtractCombinationSpan<1, false, PlainLastFold>(target, j, sources, f, terms, all, c);
    if (j < count)
        SubtractCombinationSpan<1, true, PlainLastFold>(target, j, sources, f, terms, LaneMask(count - j), c);
}

#undef KIV_AVX2_INLINE

} // namespace Avx2

// target[j] = reduce(target[j] - sources[0][j] f[0] - ...) for j < count, as
// the scalar SubtractCombination, for any number of terms; every target,
// source and multiplier value a half-space value.
inline void VectorSubtractCombination(std::int64_t* target, std::size_t count, const std::int64_t* const* sources,
                                      const std::int64_t* f, std::size_t terms, const CVectorModulus& c)
{
    if (terms == 0 || count == 0)
        return;
    if (c.plainLastFold)
        Avx2::SubtractCombination<true>(target, count, sources, f, terms, c);
    else
        Avx2::SubtractCombination<false>(target, count, sources, f, terms, c);
}

#endif

} // namespace Kiv::Solver
