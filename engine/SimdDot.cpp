#include "SimdDot.h"

#include <initializer_list>

#if VANTREEL_HAS_AVX_KERNELS
 #include <immintrin.h>
#endif

namespace vantreel
{

double dotFloatScalar (const float* taps, const float* history, int numTaps) noexcept
{
    float acc[4][4] = {};

    for (int j = 0; j < numTaps; ++j)
    {
        const float product = taps[j] * history[j];
        acc[(j / 4) % 4][j % 4] += product;
    }

    double lanes[4];

    for (int lane = 0; lane < 4; ++lane)
        lanes[lane] = (double) ((acc[3][lane] + acc[2][lane]) + (acc[1][lane] + acc[0][lane]));

    return ((lanes[1] + lanes[0]) + lanes[2]) + lanes[3];
}

double dotDoubleScalar (const double* taps, const double* history, int numTaps) noexcept
{
    double acc[4][2] = {};

    for (int j = 0; j < numTaps; ++j)
    {
        const double product = taps[j] * history[j];
        acc[(j / 2) % 4][j % 2] += product;
    }

    const double lane0 = (acc[3][0] + acc[2][0]) + (acc[1][0] + acc[0][0]);
    const double lane1 = (acc[3][1] + acc[2][1]) + (acc[1][1] + acc[0][1]);
    return lane1 + lane0;
}

double dotFloat (const float* taps, const float* history, int numTaps) noexcept
{
    return simd::dotFloatNewest (taps, history, history[0], numTaps);
}

double dotDouble (const double* taps, const double* history, int numTaps) noexcept
{
    return simd::dotDoubleNewest (taps, history, history[0], numTaps);
}

namespace simd
{
    void phaseDots2Scalar (const float (*phaseTaps)[16], const float* history, double* out) noexcept
    {
        for (int phase = 0; phase < 2; ++phase)
            out[phase] = dotFloatScalar (phaseTaps[phase], history, 16);
    }

    void phaseDots4Scalar (const float (*phaseTaps)[16], const float* history, double* out) noexcept
    {
        for (int phase = 0; phase < 4; ++phase)
            out[phase] = dotFloatScalar (phaseTaps[phase], history, 16);
    }

   #if VANTREEL_HAS_AVX_KERNELS
    // Two 128-bit accumulators side by side in each 256-bit one: acc01 holds
    // accumulators 0 and 1 (taps j .. j + 7 of a 16-tap block), acc23 holds 2
    // and 3, so every lane sees the products and sums of the SSE2 order.
    // Unaligned loads throughout: the tap arrays are only 16-byte aligned.
    __attribute__ ((target ("avx")))
    double dotFloatNewestAvx (const float* taps, const float* history, float newest, int numTaps) noexcept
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
        _mm256_zeroupper();
        return sumLanes (sum);
    }

    __attribute__ ((target ("avx")))
    double dotDoubleNewestAvx (const double* taps, const double* history, double newest, int numTaps) noexcept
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
    __attribute__ ((target ("avx512f")))
    double dotFloatNewestAvx512 (const float* taps, const float* history, float newest, int numTaps) noexcept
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
        _mm256_zeroupper();
        return sumLanes (sum);
    }

    __attribute__ ((target ("avx512f")))
    double dotDoubleNewestAvx512 (const double* taps, const double* history, double newest, int numTaps) noexcept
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
        _mm256_zeroupper();
        return _mm_cvtsd_f64 (_mm_unpackhi_pd (sum, sum)) + _mm_cvtsd_f64 (sum);
    }

   #if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC diagnostic pop
   #endif
   #endif

    DotKernels activeKernels = bestDotKernels();
} // namespace simd

bool isAvailable (DotKernels kernels) noexcept
{
    switch (kernels)
    {
        case DotKernels::portable:
            return true;

        case DotKernels::sse2:
            return VANTREEL_HAS_SSE2 != 0;

        case DotKernels::avx:
        case DotKernels::avx512:
           #if VANTREEL_HAS_AVX_KERNELS
            // May run from a static initialiser, before libgcc's own.
            __builtin_cpu_init();
            // Checks the operating system's support for the wider state too.
            return kernels == DotKernels::avx ? __builtin_cpu_supports ("avx") != 0
                                              : __builtin_cpu_supports ("avx512f") != 0;
           #else
            return false;
           #endif
    }

    return false;
}

DotKernels bestDotKernels() noexcept
{
    for (auto kernels : { DotKernels::avx512, DotKernels::avx, DotKernels::sse2 })
        if (isAvailable (kernels))
            return kernels;

    return DotKernels::portable;
}

DotKernels activeDotKernels() noexcept
{
    return simd::activeKernels;
}

bool useDotKernels (DotKernels kernels) noexcept
{
    if (! isAvailable (kernels))
        return false;

    simd::activeKernels = kernels;
    return true;
}

} // namespace vantreel
