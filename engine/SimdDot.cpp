/*
 * Holds the scalar dot products, the out-of-line wide kernels and the choice of the active kernel
 * set. The scalar forms accumulate in a fixed arrangement of lanes and reduce them in a fixed
 * order. The active set starts as the widest this machine has; useDotKernels switches it only to a
 * set that isAvailable accepts, and activeDotKernels reads it back.
 */
#include "SimdDot.h"
#include "WideDotKernels.h"

#include <initializer_list>

namespace vantreel
{

double dotFloatScalar (const float* taps, const float* history, int numTaps) noexcept
{
    // Product j goes to lane j % 4 of row (j / 4) % 4, so j = 5 lands in acc[1][1] and j = 17 in
    // acc[0][1]; the sums stay in float until the lanes are reduced.
    float acc[4][4] = {};

    for (int j = 0; j < numTaps; ++j)
    {
        const float product = taps[j] * history[j];
        acc[(j / 4) % 4][j % 4] += product;
    }

    double lanes[4];

    // Within each lane the rows are added pairwise, (3 + 2) + (1 + 0), in float and then widened;
    // the lanes are then added in the order 1, 0, 2, 3.
    for (int lane = 0; lane < 4; ++lane)
        lanes[lane] = (double) ((acc[3][lane] + acc[2][lane]) + (acc[1][lane] + acc[0][lane]));

    return ((lanes[1] + lanes[0]) + lanes[2]) + lanes[3];
}

double dotDoubleScalar (const double* taps, const double* history, int numTaps) noexcept
{
    // There are two lanes per row and four rows: j = 5 lands in acc[2][1], and j = 9 in acc[0][1].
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
    // The newest-sample argument is taken from history[0], so it always matches the first history
    // entry.
    return simd::dotFloatNewest (taps, history, history[0], numTaps);
}

double dotDouble (const double* taps, const double* history, int numTaps) noexcept
{
    return simd::dotDoubleNewest (taps, history, history[0], numTaps);
}

namespace simd
{
    // Every phase takes a 16-tap dot product of its own taps against the same history window.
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
    // The out-of-line forms for SSE callers (the frame operations, the filters'
    // own tests): they clear the upper vector state before returning.
    __attribute__ ((target ("avx")))
    double dotFloatNewestAvx (const float* taps, const float* history, float newest, int numTaps) noexcept
    {
        return dotFloatNewestAvxInline<true> (taps, history, newest, numTaps);
    }

    __attribute__ ((target ("avx")))
    double dotDoubleNewestAvx (const double* taps, const double* history, double newest, int numTaps) noexcept
    {
        return dotDoubleNewestAvxInline<true> (taps, history, newest, numTaps);
    }

    __attribute__ ((target ("avx512f")))
    double dotFloatNewestAvx512 (const float* taps, const float* history, float newest, int numTaps) noexcept
    {
        return dotFloatNewestAvx512Inline<true> (taps, history, newest, numTaps);
    }

    __attribute__ ((target ("avx512f")))
    double dotDoubleNewestAvx512 (const double* taps, const double* history, double newest, int numTaps) noexcept
    {
        return dotDoubleNewestAvx512Inline<true> (taps, history, newest, numTaps);
    }
   #endif

    // This is evaluated during static initialisation, so it starts as the widest set isAvailable
    // accepts.
    DotKernels activeKernels = bestDotKernels();
} // namespace simd

bool isAvailable (DotKernels kernels) noexcept
{
    switch (kernels)
    {
        case DotKernels::portable:
            return true;

        case DotKernels::sse2:
            // SSE2 is fixed at build time by the macro, with no run-time check.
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
    // The sets are tried widest first, and the portable set is the fallback that always exists.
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
    // For a set this machine lacks, the active set stays unchanged and false is returned.
    if (! isAvailable (kernels))
        return false;

    simd::activeKernels = kernels;
    return true;
}

} // namespace vantreel
