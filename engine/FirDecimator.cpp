#include "FirDecimator.h"

#include "SimdDot.h"

#include <initializer_list>

namespace vantreel
{

FirDecimator::FirDecimator (const double* table, int tapCount, double fill) noexcept
    : fillValue (fill), numTaps (tapCount), historyLength (2 * tapCount)
{
    for (int i = 0; i < numTaps; ++i)
        taps[i] = table[i];

    reset();
}

void FirDecimator::reset() noexcept
{
    for (int i = 0; i < historyLength; ++i)
        history[i] = fillValue;

    position = 0;
}

void FirDecimator::write (double sample) noexcept
{
    history[position] = sample;
    history[position + numTaps] = sample;
}

void FirDecimator::moveBack() noexcept
{
    if (--position < 0)
        position = numTaps - 1;
}

// Only the first sample of a call is output-aligned; the others are written
// after the dot product, so they first count on the next call.
void FirDecimator::decimate2 (double first, double second, double* out) noexcept
{
    write (first);
    *out = simd::dotDoubleNewest (taps, history + position, first, numTaps);
    moveBack();
    write (second);
    moveBack();
}

void FirDecimator::decimate4 (double first, double second, double third, double fourth, double* out) noexcept
{
    write (first);
    *out = simd::dotDoubleNewest (taps, history + position, first, numTaps);
    moveBack();

    for (double sample : { second, third, fourth })
    {
        write (sample);
        moveBack();
    }
}

} // namespace vantreel
