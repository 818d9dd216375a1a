#pragma once

namespace vantreel
{

// Ranges of the editor's gain-reduction meter (Meter Scale, index 17). The
// meter, its scale and the host text all take the range from the value
// through meterScaleFor, so they always show the same one.
enum MeterScale : int
{
    meterScale6dB = 0,
    meterScale12dB,
    meterScale24dB,
    meterScale48dB,

    numMeterScales
};

// Where each range starts; a click on the meter or its scale sends exactly
// these.
constexpr float meterScaleValues[numMeterScales] = { 0.0f, 0.25f, 0.5f, 0.75f };

// The level each range is named after: 120 pixels of the meter show it.
constexpr int meterScaleRangeDb[numMeterScales] = { 6, 12, 24, 48 };

// The range of any value: each from its own start up to the next one's,
// values below 0 in the first, from 0.75 on (and NaN) in the last. The steps
// are exact in float, so a float widened to double picks the same range.
MeterScale meterScaleFor (double v) noexcept;

// The value a click moves to: the start of the range after v's, after the
// last the first.
float nextMeterScaleValue (float v) noexcept;

} // namespace vantreel
