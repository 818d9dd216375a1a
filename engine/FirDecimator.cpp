/*
 * Copies a decimator's taps and starts its history as though the fill value had always been the
 * input.
 */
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
    // Both mirror halves, 2 x numTaps entries.
    for (int i = 0; i < historyLength; ++i)
        history[i] = fillValue;

    position = 0;
}

} // namespace vantreel
