/*
 * Builds the two zero-filled channel buffers of the delay, and on reset clears them along with the
 * write position.
 */
#include "DelayLine.h"

#include <algorithm>

namespace vantreel
{

DelayLine::DelayLine (unsigned numSamples)
    : length ((int) numSamples), left (numSamples, 0.0), right (numSamples, 0.0)
{
}

void DelayLine::reset() noexcept
{
    std::fill (left.begin(), left.end(), 0.0);
    std::fill (right.begin(), right.end(), 0.0);
    position = 0;
}

} // namespace vantreel
