#pragma once

#include "AlignedAllocation.h"
#include "ForceInline.h"
#include "SimdDot.h"

#include <initializer_list>

namespace vantreel
{

// Down-sampler by 2 or 4 for one signal, double precision throughout. The
// history is mirrored (every sample stored at p and p + N) so that the newest
// N samples always lie contiguous and the dot product never wraps.
class FirDecimator : public AlignedAllocation<FirDecimator>
{
public:
    static constexpr int maxTaps = 64;

    // Copies numTaps (a multiple of 8, at most maxTaps) entries of table.
    FirDecimator (const double* table, int numTaps, double fillValue) noexcept;

    // Kernels: the dot product's kernel set (simd::RunTimeKernels or one
    // fixed when compiling).
    template <class Kernels = simd::RunTimeKernels>
    void decimate2 (double first, double second, double* out) noexcept;
    template <class Kernels = simd::RunTimeKernels>
    void decimate4 (double first, double second, double third, double fourth, double* out) noexcept;
    void reset() noexcept;

private:
    void write (double sample) noexcept;
    void moveBack() noexcept;

    double fillValue;
    int numTaps;
    int historyLength;
    alignas (16) double taps[maxTaps] {};
    alignas (16) double history[2 * maxTaps] {};
    int position = 0;
};

// Inline: the engine's block operations place these between the gain chain's
// steps.
VANTREEL_FORCE_INLINE void FirDecimator::write (double sample) noexcept
{
    history[position] = sample;
    history[position + numTaps] = sample;
}

VANTREEL_FORCE_INLINE void FirDecimator::moveBack() noexcept
{
    if (--position < 0)
        position = numTaps - 1;
}

// Only the first sample of a call is output-aligned; the others are written
// after the dot product, so they first count on the next call.
template <class Kernels>
VANTREEL_FORCE_INLINE void FirDecimator::decimate2 (double first, double second, double* out) noexcept
{
    write (first);
    *out = Kernels::dotDouble (taps, history + position, first, numTaps);
    moveBack();
    write (second);
    moveBack();
}

template <class Kernels>
VANTREEL_FORCE_INLINE void FirDecimator::decimate4 (double first, double second, double third, double fourth, double* out) noexcept
{
    write (first);
    *out = Kernels::dotDouble (taps, history + position, first, numTaps);
    moveBack();

    for (double sample : { second, third, fourth })
    {
        write (sample);
        moveBack();
    }
}

} // namespace vantreel
