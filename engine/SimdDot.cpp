#include "SimdDot.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define VANTREEL_HAS_SSE2 1
#else
 #define VANTREEL_HAS_SSE2 0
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

#if VANTREEL_HAS_SSE2

double dotFloat (const float* taps, const float* history, int numTaps) noexcept
{
    __m128 acc0 = _mm_setzero_ps(), acc1 = _mm_setzero_ps(), acc2 = _mm_setzero_ps(), acc3 = _mm_setzero_ps();

    for (int j = 0; j < numTaps; j += 16)
    {
        acc0 = _mm_add_ps (acc0, _mm_mul_ps (_mm_load_ps (taps + j),      _mm_loadu_ps (history + j)));
        acc1 = _mm_add_ps (acc1, _mm_mul_ps (_mm_load_ps (taps + j + 4),  _mm_loadu_ps (history + j + 4)));
        acc2 = _mm_add_ps (acc2, _mm_mul_ps (_mm_load_ps (taps + j + 8),  _mm_loadu_ps (history + j + 8)));
        acc3 = _mm_add_ps (acc3, _mm_mul_ps (_mm_load_ps (taps + j + 12), _mm_loadu_ps (history + j + 12)));
    }

    const __m128 sum = _mm_add_ps (_mm_add_ps (acc3, acc2), _mm_add_ps (acc1, acc0));
    const __m128d lanes01 = _mm_cvtps_pd (sum);                    // lane0, lane1
    const __m128d lanes23 = _mm_cvtps_pd (_mm_movehl_ps (sum, sum)); // lane2, lane3

    const double lane0 = _mm_cvtsd_f64 (lanes01);
    const double lane1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes01, lanes01));
    const double lane2 = _mm_cvtsd_f64 (lanes23);
    const double lane3 = _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes23, lanes23));
    return ((lane1 + lane0) + lane2) + lane3;
}

double dotDouble (const double* taps, const double* history, int numTaps) noexcept
{
    __m128d acc0 = _mm_setzero_pd(), acc1 = _mm_setzero_pd(), acc2 = _mm_setzero_pd(), acc3 = _mm_setzero_pd();

    for (int j = 0; j < numTaps; j += 8)
    {
        acc0 = _mm_add_pd (acc0, _mm_mul_pd (_mm_load_pd (taps + j),     _mm_loadu_pd (history + j)));
        acc1 = _mm_add_pd (acc1, _mm_mul_pd (_mm_load_pd (taps + j + 2), _mm_loadu_pd (history + j + 2)));
        acc2 = _mm_add_pd (acc2, _mm_mul_pd (_mm_load_pd (taps + j + 4), _mm_loadu_pd (history + j + 4)));
        acc3 = _mm_add_pd (acc3, _mm_mul_pd (_mm_load_pd (taps + j + 6), _mm_loadu_pd (history + j + 6)));
    }

    const __m128d sum = _mm_add_pd (_mm_add_pd (acc3, acc2), _mm_add_pd (acc1, acc0));
    return _mm_cvtsd_f64 (_mm_unpackhi_pd (sum, sum)) + _mm_cvtsd_f64 (sum);
}

#else

double dotFloat (const float* taps, const float* history, int numTaps) noexcept
{
    return dotFloatScalar (taps, history, numTaps);
}

double dotDouble (const double* taps, const double* history, int numTaps) noexcept
{
    return dotDoubleScalar (taps, history, numTaps);
}

#endif

} // namespace vantreel
