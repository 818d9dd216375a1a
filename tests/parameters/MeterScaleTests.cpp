/*
 * Checks the meter-scale tables and the two lookups built on them. meterScaleFor picks the scale
 * whose range holds a value, with each step value opening its own range. nextMeterScaleValue gives
 * the step value of the following scale, wrapping from the top scale to 0.
 */
#include "MeterScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantreel;

TEST (MeterScale, EachRangeRunsFromItsStepToTheNext)
{
    EXPECT_EQ (meterScaleValues[meterScale12dB], 0.25f);
    EXPECT_EQ (meterScaleValues[meterScale24dB], 0.5f);
    EXPECT_EQ (meterScaleValues[meterScale48dB], 0.75f);
    EXPECT_EQ (meterScaleRangeDb[meterScale6dB], 6);
    EXPECT_EQ (meterScaleRangeDb[meterScale48dB], 48);

    // A step value starts its own range; the float just below it, as the
    // host or the meter holds it, is still in the one before.
    for (int s = 1; s < numMeterScales; ++s)
    {
        const float step = meterScaleValues[s];
        EXPECT_EQ (meterScaleFor (step), s) << step;
        // Both the float and the double overloads are tried one ulp below the step, so neither may
        // round the value up into the next range.
        EXPECT_EQ (meterScaleFor (std::nextafter (step, 0.0f)), s - 1) << step;
        EXPECT_EQ (meterScaleFor (std::nextafter ((double) step, 0.0)), s - 1) << step;
    }

    // Out-of-range input still lands on a scale: -1.0 falls to the lowest, 5.0 and NaN to the
    // highest, and the step after the highest wraps to 0.0.
    struct Case { double v; MeterScale scale; float next; };
    const Case cases[] = {
        { 0.0, meterScale6dB, 0.25f },
        { -1.0, meterScale6dB, 0.25f },
        { 0.1, meterScale6dB, 0.25f },
        { 0.3, meterScale12dB, 0.5f },
        { 0.5, meterScale24dB, 0.75f },
        { 0.7, meterScale24dB, 0.75f },
        { 0.75, meterScale48dB, 0.0f },
        { 1.0, meterScale48dB, 0.0f },
        { 5.0, meterScale48dB, 0.0f },
        { std::numeric_limits<double>::quiet_NaN(), meterScale48dB, 0.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (meterScaleFor (c.v), c.scale) << c.v;
        EXPECT_EQ (nextMeterScaleValue ((float) c.v), c.next) << c.v;
    }
}
