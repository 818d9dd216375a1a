// Dot products with a fixed accumulation order, so that every kernel set (the
// portable one, SSE2, and AVX or AVX-512 where the machine has them) gives bit-identical
// results on every machine.
#pragma once

#include "ForceInline.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define VANTREEL_HAS_SSE2 1
#else
 #define VANTREEL_HAS_SSE2 0
#endif

// 256-bit kernels only where the compiler keeps spilled __m256 values aligned:
// GCC on Windows cannot align the stack to 32 bytes (GCC bug 54412).
#if VANTREEL_HAS_SSE2 && defined(__GNUC__) && ! defined(_WIN32) && (defined(__x86_64__) || defined(__i386__))
 #define VANTREEL_HAS_AVX_KERNELS 1
#else
 #define VANTREEL_HAS_AVX_KERNELS 0
#endif

namespace vantreel
{

// Single-precision taps and history: products and partial sums in float, four
// 4-lane accumulators over blocks of 16 taps (tap j feeds lane j % 4 of
// accumulator (j / 4) % 4), accumulators combined lane by lane as
// (acc3 + acc2) + (acc1 + acc0), then the lanes widened and summed as
// ((lane1 + lane0) + lane2) + lane3. numTaps is a multiple of 16; taps are
// 16-byte aligned, the history window need not be.
double dotFloat (const float* taps, const float* history, int numTaps) noexcept;

// Double precision: four 2-lane accumulators over blocks of 8 taps (tap j feeds
// lane j % 2 of accumulator (j / 2) % 4), combined as (acc3 + acc2) + (acc1 + acc0),
// then lane1 + lane0. numTaps is a multiple of 8.
double dotDouble (const double* taps, const double* history, int numTaps) noexcept;

// The portable forms, always built.
double dotFloatScalar (const float* taps, const float* history, int numTaps) noexcept;
double dotDoubleScalar (const double* taps, const double* history, int numTaps) noexcept;

// The kernel sets. Every engine in the process uses the active one; it starts
// as the widest the machine offers, the plug-ins replace it with the one
// measured fastest (KernelChoice.h), and tests may force another.
enum class DotKernels { portable, sse2, avx, avx512 };

bool isAvailable (DotKernels kernels) noexcept;
DotKernels bestDotKernels() noexcept;
DotKernels activeDotKernels() noexcept;

// Returns false, and changes nothing, for a set this build or machine lacks.
// Not for use while audio runs.
bool useDotKernels (DotKernels kernels) noexcept;

namespace simd
{
    extern DotKernels activeKernels;

    // The filters' own forms. "newest" is the sample the filter has just
    // stored at history[0]: the kernels build the first window vector from it
    // in registers, because a vector load over a fresh scalar store cannot be
    // forwarded and waits for the store to complete.
    double dotFloatNewest (const float* taps, const float* history, float newest, int numTaps) noexcept;
    double dotDoubleNewest (const double* taps, const double* history, double newest, int numTaps) noexcept;

    // All phases of a polyphase up-sampler over one 16-sample window, phase p
    // with the taps phaseTaps[p]: out[p] as dotFloat would give it.
    void phaseDots2 (const float (*phaseTaps)[16], const float* history, float newest, double* out) noexcept;
    void phaseDots4 (const float (*phaseTaps)[16], const float* history, float newest, double* out) noexcept;

    void phaseDots2Scalar (const float (*phaseTaps)[16], const float* history, double* out) noexcept;
    void phaseDots4Scalar (const float (*phaseTaps)[16], const float* history, double* out) noexcept;

   #if VANTREEL_HAS_AVX_KERNELS
    double dotFloatNewestAvx (const float* taps, const float* history, float newest, int numTaps) noexcept;
    double dotDoubleNewestAvx (const double* taps, const double* history, double newest, int numTaps) noexcept;
    double dotFloatNewestAvx512 (const float* taps, const float* history, float newest, int numTaps) noexcept;
    double dotDoubleNewestAvx512 (const double* taps, const double* history, double newest, int numTaps) noexcept;
   #endif

   #if VANTREEL_HAS_SSE2
    // [newest, history[1], history[2], history[3]] without reading history[0].
    VANTREEL_FORCE_INLINE __m128 firstWindow (const float* history, float newest) noexcept
    {
        const __m128 older = _mm_loadu_ps (history + 1);
        const __m128 shifted = _mm_shuffle_ps (older, older, _MM_SHUFFLE (2, 1, 0, 0));
        return _mm_move_ss (shifted, _mm_set_ss (newest));
    }

    VANTREEL_FORCE_INLINE __m128d firstWindow (const double* history, double newest) noexcept
    {
        return _mm_loadh_pd (_mm_set_sd (newest), history + 1);
    }

    // The four accumulators of one 16-tap block, combined lane by lane.
    VANTREEL_FORCE_INLINE __m128 blockSum16 (const float* taps, const float* history, __m128 first) noexcept
    {
        const __m128 acc0 = _mm_add_ps (_mm_setzero_ps(), _mm_mul_ps (_mm_load_ps (taps), first));
        const __m128 acc1 = _mm_add_ps (_mm_setzero_ps(), _mm_mul_ps (_mm_load_ps (taps + 4), _mm_loadu_ps (history + 4)));
        const __m128 acc2 = _mm_add_ps (_mm_setzero_ps(), _mm_mul_ps (_mm_load_ps (taps + 8), _mm_loadu_ps (history + 8)));
        const __m128 acc3 = _mm_add_ps (_mm_setzero_ps(), _mm_mul_ps (_mm_load_ps (taps + 12), _mm_loadu_ps (history + 12)));
        return _mm_add_ps (_mm_add_ps (acc3, acc2), _mm_add_ps (acc1, acc0));
    }

    VANTREEL_FORCE_INLINE double sumLanes (__m128 sum) noexcept
    {
        const __m128d lanes01 = _mm_cvtps_pd (sum);
        const __m128d lanes23 = _mm_cvtps_pd (_mm_movehl_ps (sum, sum));
        const double lane0 = _mm_cvtsd_f64 (lanes01);
        const double lane1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes01, lanes01));
        const double lane2 = _mm_cvtsd_f64 (lanes23);
        const double lane3 = _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes23, lanes23));
        return ((lane1 + lane0) + lane2) + lane3;
    }

    VANTREEL_FORCE_INLINE double dotFloatSse2 (const float* taps, const float* history, __m128 first, int numTaps) noexcept
    {
        __m128 acc0 = _mm_setzero_ps(), acc1 = _mm_setzero_ps(), acc2 = _mm_setzero_ps(), acc3 = _mm_setzero_ps();
        __m128 window0 = first;

        for (int j = 0; j < numTaps; j += 16)
        {
            if (j > 0)
                window0 = _mm_loadu_ps (history + j);

            acc0 = _mm_add_ps (acc0, _mm_mul_ps (_mm_load_ps (taps + j),      window0));
            acc1 = _mm_add_ps (acc1, _mm_mul_ps (_mm_load_ps (taps + j + 4),  _mm_loadu_ps (history + j + 4)));
            acc2 = _mm_add_ps (acc2, _mm_mul_ps (_mm_load_ps (taps + j + 8),  _mm_loadu_ps (history + j + 8)));
            acc3 = _mm_add_ps (acc3, _mm_mul_ps (_mm_load_ps (taps + j + 12), _mm_loadu_ps (history + j + 12)));
        }

        return sumLanes (_mm_add_ps (_mm_add_ps (acc3, acc2), _mm_add_ps (acc1, acc0)));
    }

    VANTREEL_FORCE_INLINE double dotDoubleSse2 (const double* taps, const double* history, __m128d first, int numTaps) noexcept
    {
        __m128d acc0 = _mm_setzero_pd(), acc1 = _mm_setzero_pd(), acc2 = _mm_setzero_pd(), acc3 = _mm_setzero_pd();
        __m128d window0 = first;

        for (int j = 0; j < numTaps; j += 8)
        {
            if (j > 0)
                window0 = _mm_loadu_pd (history + j);

            acc0 = _mm_add_pd (acc0, _mm_mul_pd (_mm_load_pd (taps + j),     window0));
            acc1 = _mm_add_pd (acc1, _mm_mul_pd (_mm_load_pd (taps + j + 2), _mm_loadu_pd (history + j + 2)));
            acc2 = _mm_add_pd (acc2, _mm_mul_pd (_mm_load_pd (taps + j + 4), _mm_loadu_pd (history + j + 4)));
            acc3 = _mm_add_pd (acc3, _mm_mul_pd (_mm_load_pd (taps + j + 6), _mm_loadu_pd (history + j + 6)));
        }

        const __m128d sum = _mm_add_pd (_mm_add_pd (acc3, acc2), _mm_add_pd (acc1, acc0));
        return _mm_cvtsd_f64 (_mm_unpackhi_pd (sum, sum)) + _mm_cvtsd_f64 (sum);
    }

    // Lane sums of several phases at once: with the phases' combined
    // accumulators transposed, each lane is a vector across phases and the
    // widening and the ((lane1 + lane0) + lane2) + lane3 order run vertically.
    VANTREEL_FORCE_INLINE void sumLanes2 (__m128 phase0, __m128 phase1, double* out) noexcept
    {
        const __m128 low = _mm_unpacklo_ps (phase0, phase1);   // p0l0 p1l0 p0l1 p1l1
        const __m128 high = _mm_unpackhi_ps (phase0, phase1);  // p0l2 p1l2 p0l3 p1l3
        const __m128d lane0 = _mm_cvtps_pd (low);
        const __m128d lane1 = _mm_cvtps_pd (_mm_movehl_ps (low, low));
        const __m128d lane2 = _mm_cvtps_pd (high);
        const __m128d lane3 = _mm_cvtps_pd (_mm_movehl_ps (high, high));
        _mm_storeu_pd (out, _mm_add_pd (_mm_add_pd (_mm_add_pd (lane1, lane0), lane2), lane3));
    }

    VANTREEL_FORCE_INLINE void sumLanes4 (__m128 p0, __m128 p1, __m128 p2, __m128 p3, double* out) noexcept
    {
        _MM_TRANSPOSE4_PS (p0, p1, p2, p3); // now p<k> holds lane k of phases 0..3
        const __m128d lane0lo = _mm_cvtps_pd (p0), lane0hi = _mm_cvtps_pd (_mm_movehl_ps (p0, p0));
        const __m128d lane1lo = _mm_cvtps_pd (p1), lane1hi = _mm_cvtps_pd (_mm_movehl_ps (p1, p1));
        const __m128d lane2lo = _mm_cvtps_pd (p2), lane2hi = _mm_cvtps_pd (_mm_movehl_ps (p2, p2));
        const __m128d lane3lo = _mm_cvtps_pd (p3), lane3hi = _mm_cvtps_pd (_mm_movehl_ps (p3, p3));
        _mm_storeu_pd (out,     _mm_add_pd (_mm_add_pd (_mm_add_pd (lane1lo, lane0lo), lane2lo), lane3lo));
        _mm_storeu_pd (out + 2, _mm_add_pd (_mm_add_pd (_mm_add_pd (lane1hi, lane0hi), lane2hi), lane3hi));
    }
   #endif

    VANTREEL_FORCE_INLINE double dotFloatNewest (const float* taps, const float* history, float newest, int numTaps) noexcept
    {
       #if VANTREEL_HAS_AVX_KERNELS
        if (activeKernels == DotKernels::avx512)
            return dotFloatNewestAvx512 (taps, history, newest, numTaps);
        if (activeKernels == DotKernels::avx)
            return dotFloatNewestAvx (taps, history, newest, numTaps);
       #endif
       #if VANTREEL_HAS_SSE2
        if (activeKernels != DotKernels::portable)
            return dotFloatSse2 (taps, history, firstWindow (history, newest), numTaps);
       #endif
        (void) newest;
        return dotFloatScalar (taps, history, numTaps);
    }

    VANTREEL_FORCE_INLINE double dotDoubleNewest (const double* taps, const double* history, double newest, int numTaps) noexcept
    {
       #if VANTREEL_HAS_AVX_KERNELS
        if (activeKernels == DotKernels::avx512)
            return dotDoubleNewestAvx512 (taps, history, newest, numTaps);
        if (activeKernels == DotKernels::avx)
            return dotDoubleNewestAvx (taps, history, newest, numTaps);
       #endif
       #if VANTREEL_HAS_SSE2
        if (activeKernels != DotKernels::portable)
            return dotDoubleSse2 (taps, history, firstWindow (history, newest), numTaps);
       #endif
        (void) newest;
        return dotDoubleScalar (taps, history, numTaps);
    }

    // A kernel set fixed when compiling, for the filters' template argument.
    // RunTimeKernels follows activeKernels on every call; the wide sets (in
    // WideDotKernels.h, the engine's own) belong in code compiled for their
    // instruction set, where their kernels are taken in instead of called.
    struct RunTimeKernels
    {
        static VANTREEL_FORCE_INLINE double dotFloat (const float* taps, const float* history, float newest, int numTaps) noexcept
        {
            return dotFloatNewest (taps, history, newest, numTaps);
        }

        static VANTREEL_FORCE_INLINE double dotDouble (const double* taps, const double* history, double newest, int numTaps) noexcept
        {
            return dotDoubleNewest (taps, history, newest, numTaps);
        }
    };

   #if VANTREEL_HAS_SSE2
    struct Sse2Kernels
    {
        static VANTREEL_FORCE_INLINE double dotFloat (const float* taps, const float* history, float newest, int numTaps) noexcept
        {
            return dotFloatSse2 (taps, history, firstWindow (history, newest), numTaps);
        }

        static VANTREEL_FORCE_INLINE double dotDouble (const double* taps, const double* history, double newest, int numTaps) noexcept
        {
            return dotDoubleSse2 (taps, history, firstWindow (history, newest), numTaps);
        }
    };
   #endif

    // The 16-tap phases are too short for wider lanes to pay: the AVX sets
    // use the SSE2 form here.
    VANTREEL_FORCE_INLINE void phaseDots2 (const float (*phaseTaps)[16], const float* history, float newest, double* out) noexcept
    {
       #if VANTREEL_HAS_SSE2
        if (activeKernels != DotKernels::portable)
        {
            const __m128 first = firstWindow (history, newest);
            sumLanes2 (blockSum16 (phaseTaps[0], history, first), blockSum16 (phaseTaps[1], history, first), out);
            return;
        }
       #endif
        (void) newest;
        phaseDots2Scalar (phaseTaps, history, out);
    }

    VANTREEL_FORCE_INLINE void phaseDots4 (const float (*phaseTaps)[16], const float* history, float newest, double* out) noexcept
    {
       #if VANTREEL_HAS_SSE2
        if (activeKernels != DotKernels::portable)
        {
            const __m128 first = firstWindow (history, newest);
            sumLanes4 (blockSum16 (phaseTaps[0], history, first), blockSum16 (phaseTaps[1], history, first),
                       blockSum16 (phaseTaps[2], history, first), blockSum16 (phaseTaps[3], history, first), out);
            return;
        }
       #endif
        (void) newest;
        phaseDots4Scalar (phaseTaps, history, out);
    }
} // namespace simd

} // namespace vantreel
