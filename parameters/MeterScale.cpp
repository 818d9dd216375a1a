#include "MeterScale.h"

namespace vantreel
{

MeterScale meterScaleFor (double v) noexcept
{
    int scale = meterScale6dB;

    // ! (v < start) rather than v >= start, so that NaN ends in the last range.
    while (scale + 1 < numMeterScales && ! (v < (double) meterScaleValues[scale + 1]))
        ++scale;

    return (MeterScale) scale;
}

float nextMeterScaleValue (float v) noexcept
{
    return meterScaleValues[(meterScaleFor (v) + 1) % numMeterScales];
}

} // namespace vantreel
