// The AVX and AVX-512 dot kernels as inline code, and the kernel sets that
// use them, for the engine's own sources only. Internal linkage on purpose:
// another target's copy, compiled without -ffp-contract=off, could fuse their
// multiplies and adds, and the linker must never pick that copy for ours.
#pragma once

#include "SimdDot.h"

#if VANTREEL_HAS_AVX_KERNELS
 #include <immintrin.h>

namespace vantreel::simd
{
namespace
{
// Inline, though not forced: a caller compiled for the same instruction set
// (the block operations) takes them in, so no call makes it spill the chain's
// and the filters' values; SimdDot.cpp makes the out-of-line forms the
// run-time choice calls. toSse: the caller is SSE code, so the kernel clears
// the upper vector state itself (GCC 12 may tail-call out of an AVX function
// without doing so, and later SSE code then runs at half speed); code
// compiled for the wide set leaves that to the compiler, which knows where
// its own wide values are still live.
// Two 128-bit accumulators side by side in each 256-bit one: acc01 holds
// accumulators 0 and 1 (taps j .. j + 7 of a 16-tap block), acc23 holds 2
// and 3, so every lane sees the products and sums of the SSE2 order.
// Unaligned loads throughout: the tap arrays are only 16-byte aligned.
template <bool toSse>
inline __attribute__ ((target ("avx")))
double dotFloatNewestAvxInline (const float* taps, const float* history, float newest, int numTaps) noexcept
{
    __m256 acc01 = _mm256_setzero_ps(), acc23 = _mm256_setzero_ps();
    const __m256 firstWindow01 = _mm256_insertf128_ps (_mm256_castps128_ps256 (firstWindow (history, newest)),
                                                       _mm_loadu_ps (history + 4), 1);

    acc01 = _mm256_add_ps (acc01, _mm256_mul_ps (_mm256_loadu_ps (taps), firstWindow01));
    acc23 = _mm256_add_ps (acc23, _mm256_mul_ps (_mm256_loadu_ps (taps + 8), _mm256_loadu_ps (history + 8)));

    for (int j = 16; j < numTaps; j += 16)
    {
        acc01 = _mm256_add_ps (acc01, _mm256_mul_ps (_mm256_loadu_ps (taps + j),     _mm256_loadu_ps (history + j)));
        acc23 = _mm256_add_ps (acc23, _mm256_mul_ps (_mm256_loadu_ps (taps + j + 8), _mm256_loadu_ps (history + j + 8)));
    }

    const __m128 acc0 = _mm256_castps256_ps128 (acc01), acc1 = _mm256_extractf128_ps (acc01, 1);
    const __m128 acc2 = _mm256_castps256_ps128 (acc23), acc3 = _mm256_extractf128_ps (acc23, 1);
    const __m128 sum = _mm_add_ps (_mm_add_ps (acc3, acc2), _mm_add_ps (acc1, acc0));
    if constexpr (toSse)
        _mm256_zeroupper();
    return sumLanes (sum);
}

template <bool toSse>
inline __attribute__ ((target ("avx")))
double dotDoubleNewestAvxInline (const double* taps, const double* history, double newest, int numTaps) noexcept
{
    __m256d acc01 = _mm256_setzero_pd(), acc23 = _mm256_setzero_pd();
    const __m256d firstWindow01 = _mm256_insertf128_pd (_mm256_castpd128_pd256 (firstWindow (history, newest)),
                                                        _mm_loadu_pd (history + 2), 1);

    acc01 = _mm256_add_pd (acc01, _mm256_mul_pd (_mm256_loadu_pd (taps), firstWindow01));
    acc23 = _mm256_add_pd (acc23, _mm256_mul_pd (_mm256_loadu_pd (taps + 4), _mm256_loadu_pd (history + 4)));

    for (int j = 8; j < numTaps; j += 8)
    {
        acc01 = _mm256_add_pd (acc01, _mm256_mul_pd (_mm256_loadu_pd (taps + j),     _mm256_loadu_pd (history + j)));
        acc23 = _mm256_add_pd (acc23, _mm256_mul_pd (_mm256_loadu_pd (taps + j + 4), _mm256_loadu_pd (history + j + 4)));
    }

    const __m128d acc0 = _mm256_castpd256_pd128 (acc01), acc1 = _mm256_extractf128_pd (acc01, 1);
    const __m128d acc2 = _mm256_castpd256_pd128 (acc23), acc3 = _mm256_extractf128_pd (acc23, 1);
    const __m128d sum = _mm_add_pd (_mm_add_pd (acc3, acc2), _mm_add_pd (acc1, acc0));
    if constexpr (toSse)
        _mm256_zeroupper();
    return _mm_cvtsd_f64 (_mm_unpackhi_pd (sum, sum)) + _mm_cvtsd_f64 (sum);
}

// GCC 12's 512-bit intrinsics start from an "undefined" vector that its
// own -Wuninitialized then reports (GCC bug 105593).
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wuninitialized"
 #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// One 512-bit accumulator holds all four 128-bit ones of a 16-tap block
// (accumulator k in lanes 4k .. 4k + 3); the first window is the loaded
// history shifted up one lane with the newest sample in lane 0.
template <bool toSse>
inline __attribute__ ((target ("avx512f")))
double dotFloatNewestAvx512Inline (const float* taps, const float* history, float newest, int numTaps) noexcept
{
    const __m512 older = _mm512_maskz_loadu_ps (0x7fff, history + 1);   // h1 .. h15, nothing past the window
    const __m512 firstWindow = _mm512_castsi512_ps (_mm512_alignr_epi32 (_mm512_castps_si512 (older),
                                                                         _mm512_castps_si512 (_mm512_set1_ps (newest)), 15));
    __m512 acc = _mm512_add_ps (_mm512_setzero_ps(), _mm512_mul_ps (_mm512_loadu_ps (taps), firstWindow));

    for (int j = 16; j < numTaps; j += 16)
        acc = _mm512_add_ps (acc, _mm512_mul_ps (_mm512_loadu_ps (taps + j), _mm512_loadu_ps (history + j)));

    const __m128 acc0 = _mm512_castps512_ps128 (acc), acc1 = _mm512_extractf32x4_ps (acc, 1);
    const __m128 acc2 = _mm512_extractf32x4_ps (acc, 2), acc3 = _mm512_extractf32x4_ps (acc, 3);
    const __m128 sum = _mm_add_ps (_mm_add_ps (acc3, acc2), _mm_add_ps (acc1, acc0));
    if constexpr (toSse)
        _mm256_zeroupper();
    return sumLanes (sum);
}

template <bool toSse>
inline __attribute__ ((target ("avx512f")))
double dotDoubleNewestAvx512Inline (const double* taps, const double* history, double newest, int numTaps) noexcept
{
    const __m512d older = _mm512_maskz_loadu_pd (0x7f, history + 1);     // h1 .. h7
    const __m512d firstWindow = _mm512_castsi512_pd (_mm512_alignr_epi64 (_mm512_castpd_si512 (older),
                                                                          _mm512_castpd_si512 (_mm512_set1_pd (newest)), 7));
    __m512d acc = _mm512_add_pd (_mm512_setzero_pd(), _mm512_mul_pd (_mm512_loadu_pd (taps), firstWindow));

    for (int j = 8; j < numTaps; j += 8)
        acc = _mm512_add_pd (acc, _mm512_mul_pd (_mm512_loadu_pd (taps + j), _mm512_loadu_pd (history + j)));

    const __m256d acc01 = _mm512_castpd512_pd256 (acc), acc23 = _mm512_extractf64x4_pd (acc, 1);
    const __m128d acc0 = _mm256_castpd256_pd128 (acc01), acc1 = _mm256_extractf128_pd (acc01, 1);
    const __m128d acc2 = _mm256_castpd256_pd128 (acc23), acc3 = _mm256_extractf128_pd (acc23, 1);
    const __m128d sum = _mm_add_pd (_mm_add_pd (acc3, acc2), _mm_add_pd (acc1, acc0));
    if constexpr (toSse)
        _mm256_zeroupper();
    return _mm_cvtsd_f64 (_mm_unpackhi_pd (sum, sum)) + _mm_cvtsd_f64 (sum);
}

#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic pop
#endif

// The kernel sets for code compiled for AVX or AVX-512.
struct AvxKernels
{
    static double dotFloat (const float* taps, const float* history, float newest, int numTaps) noexcept
    {
        return dotFloatNewestAvxInline<false> (taps, history, newest, numTaps);
    }

    static double dotDouble (const double* taps, const double* history, double newest, int numTaps) noexcept
    {
        return dotDoubleNewestAvxInline<false> (taps, history, newest, numTaps);
    }
};

struct Avx512Kernels
{
    static double dotFloat (const float* taps, const float* history, float newest, int numTaps) noexcept
    {
        return dotFloatNewestAvx512Inline<false> (taps, history, newest, numTaps);
    }

    static double dotDouble (const double* taps, const double* history, double newest, int numTaps) noexcept
    {
        return dotDoubleNewestAvx512Inline<false> (taps, history, newest, numTaps);
    }
};

} // namespace
} // namespace vantreel::simd
#endif
