/*
 * Checks the FIR decimator and the 2x and 4x interpolators on DetectorCore's table2x (32 taps) and
 * table4x (64 taps). It covers the decimator's fill value, its reset and how long it remembers,
 * the interpolators' settled output for a constant, their impulse response, and the single-signal
 * interpolation against the paired one. Expected values round each tap to float, so they pin
 * float-rounded taps.
 */
#include "DetectorCore.h"
#include "FirDecimator.h"
#include "FirInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantreel;

namespace
{
    struct DecimatorCase { const double* table; int numTaps; int factor; };

    // Feeds x into every input slot, so one call takes factor samples and returns one output; any
    // factor other than 2 uses decimate4.
    double decimate (FirDecimator& d, int factor, double x)
    {
        double out = 0.0;
        if (factor == 2) d.decimate2 (x, x, &out);
        else             d.decimate4 (x, x, x, x, &out);
        return out;
    }

    // Sums every factor-th tap from phase on, 16 per phase: for factor 2 and phase 1 it adds taps
    // 1, 3, ..., 31.
    double phaseSum (const double* table, int factor, int phase)
    {
        double sum = 0.0;
        for (int j = phase; j < 16 * factor; j += factor)
            sum += (double) (float) table[j];
        return sum;
    }
}

TEST (FirDecimator, StartsFromItsFillValueAndForgetsItAfterSixteenCalls)
{
    for (auto c : { DecimatorCase { DetectorCore::table2x, 32, 2 }, DecimatorCase { DetectorCore::table4x, 64, 4 } })
    {
        FirDecimator d (c.table, c.numTaps, 1.0);

        for (int round = 0; round < 2; ++round)
        {
            // The first output still equals the fill value, and calls 2 to 16 stay nonzero. From
            // call 17 the output is exactly 0, because 16 calls of factor samples cover all
            // numTaps.
            EXPECT_NEAR (decimate (d, c.factor, 0.0), 1.0, 1e-15) << c.numTaps << " taps";

            for (int call = 2; call <= 16; ++call)
                EXPECT_NE (decimate (d, c.factor, 0.0), 0.0) << "call " << call;

            for (int call = 17; call <= 40; ++call)
                ASSERT_EQ (decimate (d, c.factor, 0.0), 0.0) << c.numTaps << " taps, call " << call;

            d.reset();
        }

        // A constant 1 gives 1 to within 1e-15, so the decimator's taps sum to unity.
        for (int call = 0; call < 40; ++call)
            ASSERT_NEAR (decimate (d, c.factor, 1.0), 1.0, 1e-15);
    }
}

TEST (FirInterpolator, ConstantInputSettlesAtThePhaseSums)
{
    FirInterpolator2x up2 (DetectorCore::table2x);
    FirInterpolator4x up4 (DetectorCore::table4x);
    const double c = 0.75;

    double a[4] {}, b[4] {};
    // 40 calls, well past the 16 that each phase's taps span, so the outputs have settled.
    for (int i = 0; i < 40; ++i)
    {
        up2.interpolate (c, -c, &a[0], &a[1], &b[0], &b[1]);
    }

    for (int p = 0; p < 2; ++p)
    {
        const double s = phaseSum (DetectorCore::table2x, 2, p);
        // Each phase sums to 1/factor within 4e-7, so factor·s·c gives c back: 2·0.5·0.75 = 0.75.
        EXPECT_NEAR (s, 0.5, 4e-7);
        EXPECT_NEAR (a[p], 2.0 * s * c, 1e-7);
        EXPECT_NEAR (b[p], -2.0 * s * c, 1e-7);
    }

    for (int i = 0; i < 40; ++i)
        up4.interpolate (c, -c, &a[0], &a[1], &a[2], &a[3], &b[0], &b[1], &b[2], &b[3]);

    for (int p = 0; p < 4; ++p)
    {
        const double s = phaseSum (DetectorCore::table4x, 4, p);
        EXPECT_NEAR (s, 0.25, 4e-7);
        EXPECT_NEAR (a[p], 4.0 * s * c, 1e-7);
        EXPECT_NEAR (b[p], -4.0 * s * c, 1e-7);
    }
}

// An impulse walks through the phases tap by tap; the response peaks on the
// first phase of call 8: both interpolators delay by 8 input samples.
TEST (FirInterpolator, ImpulseResponseIsThePrototypeScaledByTheFactor)
{
    FirInterpolator2x up2 (DetectorCore::table2x);
    FirInterpolator4x up4 (DetectorCore::table4x);

    for (int call = 0; call < 16; ++call)
    {
        const double x = call == 0 ? 1.0 : 0.0;
        double a2[2], a4[4];
        up2.interpolate (x, &a2[0], &a2[1]);
        up4.interpolate (x, &a4[0], &a4[1], &a4[2], &a4[3]);

        // Output phase p of call n is tap factor·n + p times the factor, computed in float, to the
        // bit.
        for (int p = 0; p < 2; ++p)
            ASSERT_EQ (a2[p], (double) ((float) DetectorCore::table2x[2 * call + p] * 2.0f)) << call;

        for (int p = 0; p < 4; ++p)
            ASSERT_EQ (a4[p], (double) ((float) DetectorCore::table4x[4 * call + p] * 4.0f)) << call;
    }

    // Pins the taps at the peak named above (index 2·8 and 4·8) to exact doubles.
    EXPECT_EQ (DetectorCore::table2x[16], 0.30668221317371885);
    EXPECT_EQ (DetectorCore::table4x[32], 0.15378673342394086);
}

TEST (FirInterpolator, SingleSignalFormMatchesTheFirstOfTwo)
{
    FirInterpolator4x pair (DetectorCore::table4x), single (DetectorCore::table4x);

    for (int i = 0; i < 50; ++i)
    {
        const double x = std::sin (i * 0.3);
        double a[4], b[4], s[4];
        // The second signal is a constant 0.25, and the first output must still match the single
        // form bit for bit.
        pair.interpolate (x, 0.25, &a[0], &a[1], &a[2], &a[3], &b[0], &b[1], &b[2], &b[3]);
        single.interpolate (x, &s[0], &s[1], &s[2], &s[3]);

        for (int p = 0; p < 4; ++p)
            ASSERT_EQ (a[p], s[p]);
    }
}
