#include "DetectorCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vantreel;

namespace
{
    double coefAt (double rate, double ms) { return std::exp (-1000.0 / ((rate * 2.0) * ms)); }

    void hardKnee (DetectorCore& d, double thresholdDb, double slope)
    {
        d.kneeStartDb = thresholdDb;
        d.kneeHalfWidthDb = 0.0;
        d.peakSlope = slope;
        d.rmsSlope = slope;
        d.crestDb = 0.0;
    }

    // gainDb = slope * (20 log10 ((1 + g) / 2) + 20) with g = 10^(gainDb/20):
    // the fixed point of a half-feedback detector on a 0 dB key, threshold -20 dB.
    double halfFeedbackSteadyStateDb (double slope)
    {
        double gainDb = 0.0;
        for (int i = 0; i < 200; ++i)
            gainDb = slope * (20.0 * std::log10 ((1.0 + std::pow (10.0, gainDb / 20.0)) / 2.0) + 20.0);
        return gainDb;
    }
}

TEST (DetectorCore, CoefficientRules)
{
    DetectorCore d;
    d.setSampleRate (88200.0);

    d.setAttack (0.01);
    EXPECT_EQ (d.peakAttackCoef, 0.0);   // instant attack at 0.01 ms and below
    EXPECT_EQ (d.rms1AttackCoef, coefAt (88200.0, 2.51));
    EXPECT_EQ (d.rms2AttackCoef, coefAt (88200.0, 4.0 * 0.01 + 10.0));

    d.setAttack (0.0100001);
    EXPECT_GT (d.peakAttackCoef, 0.0);

    // The second RMS release: 4x after setReleaseRMS, 3x after setSampleRate.
    d.setReleaseRMS (300.0);
    EXPECT_EQ (d.rms1ReleaseCoef, coefAt (88200.0, 300.0));
    EXPECT_EQ (d.rms2ReleaseCoef, coefAt (88200.0, 1200.0));
    d.setSampleRate (96000.0);
    EXPECT_EQ (d.rms2ReleaseCoef, coefAt (96000.0, 900.0));
    d.setReleaseRMS (300.0);
    EXPECT_EQ (d.rms2ReleaseCoef, coefAt (96000.0, 1200.0));
}

TEST (DetectorCore, KneeCurveIsContinuousAndHitsItsLandmarks)
{
    struct Case { double x, k, expected; };
    const Case cases[] = {
        { -20.0, 20.0, 0.0 }, { 0.0, 20.0, 5.0 }, { 20.0, 20.0, 20.0 },
        { -25.0, 20.0, 0.0 }, { 30.0, 20.0, 30.0 },
        { -0.1, 0.0, 0.0 }, { 0.0, 0.0, 0.0 }, { 3.0, 0.0, 3.0 },
    };

    for (auto c : cases)
        EXPECT_NEAR (kneeCurve (c.x, c.k), c.expected, 1e-12) << c.x << " / " << c.k;

    for (double k : { 1.0, 6.0, 20.0 })
    {
        EXPECT_NEAR (kneeCurve (-k + 1e-9, k), kneeCurve (-k - 1e-9, k), 1e-8);
        EXPECT_NEAR (kneeCurve (k - 1e-9, k), kneeCurve (k + 1e-9, k), 1e-8);
    }
}

TEST (DetectorCore, SilenceAfterResetGivesUnityGainFromTheFirstCall)
{
    DetectorCore d;
    d.setSampleRate (88200.0);
    hardKnee (d, -20.0, -1.0);   // above the averager's start of -30 dB
    d.reset();

    for (int i = 0; i < 200; ++i)
    {
        double g2 = 0.0, g4 = 0.0;
        d.process2x (&g2, 0.0, 0.0, 1e-9);
        ASSERT_NEAR (g2, 1.0, 1e-9) << "call " << i;
        d.process4x (&g4, 0.0, 0.0, 1e-9);
        ASSERT_NEAR (g4, 1.0, 1e-9) << "call " << i;
    }
}

// The detector hears the larger signed key, and a single key by its magnitude.
TEST (DetectorCore, LevelIsTheLargerSignedKey)
{
    DetectorCore pair, single, positive;

    for (auto* d : { &pair, &single, &positive })
    {
        d->setSampleRate (88200.0);
        hardKnee (*d, -40.0, -1.0);
        d->reset();
    }

    double g1, g2, g3;
    pair.computeGain (&g1, -0.9, -0.1, 0.0);
    single.computeGain (&g2, -0.1, 0.0);
    positive.computeGain (&g3, 0.1, 0.0);

    EXPECT_EQ (g1, g2);
    EXPECT_EQ (g2, g3);

    DetectorCore loud;
    loud.setSampleRate (88200.0);
    hardKnee (loud, -40.0, -1.0);
    loud.reset();
    double g4;
    loud.computeGain (&g4, -0.9, 0.0);
    EXPECT_LT (g4, g1);
    EXPECT_NEAR (loud.peakGainDb, -(20.0 * std::log10 (0.9) + 40.0) * (1.0 - loud.peakAttackCoef), 1e-9);
}

// Half feedback settles short of the feed-forward figure: about -8.39 dB for
// a 2:1 slope and -15.35 dB for limiting, not -10 and -20.
TEST (DetectorCore, HalfFeedbackSteadyStates)
{
    struct Case { double slope; double approxDb; };

    for (auto c : { Case { -0.5, -8.39 }, Case { -1.0, -15.35 } })
    {
        const double expectedDb = halfFeedbackSteadyStateDb (c.slope);
        EXPECT_NEAR (expectedDb, c.approxDb, 0.005);

        for (bool precise : { false, true })
        {
            DetectorCore d;
            d.setSampleRate (precise ? 176400.0 : 88200.0);
            d.setAttack (1.0);
            d.setReleasePeak (50.0);
            d.setReleaseRMS (50.0);
            hardKnee (d, -20.0, c.slope);
            d.reset();

            double gain = 1.0;
            for (int i = 0; i < 20000; ++i)
            {
                if (precise) d.process4x (&gain, 1.0, 1.0, 0.0);
                else         d.process2x (&gain, 1.0, 1.0, 0.0);
            }

            EXPECT_NEAR (20.0 * std::log10 (gain), expectedDb, 1e-3) << "slope " << c.slope << " precise " << precise;
            EXPECT_NEAR (d.peakGainDb, expectedDb, 1e-3);
            EXPECT_NEAR (d.rmsGainDb, expectedDb, 1e-3);
        }
    }
}

TEST (DetectorCore, PeakPathIgnoresTheRatioWhenItRemovesTheWholeOvershoot)
{
    DetectorCore d;
    d.setSampleRate (88200.0);
    d.setAttack (0.0);
    hardKnee (d, -20.0, -1.0);
    d.rmsSlope = 0.0;   // RMS path off: only the peak path acts
    d.crestDb = 6.0;
    d.reset();

    double g;
    d.computeGain (&g, 0.5, 0.0);
    // Overshoot of 0.5 (-6.02 dB) over -20 dB, lowered by the 6 dB crest.
    EXPECT_NEAR (d.peakGainDb, -(20.0 * std::log10 (0.5) - 6.0 + 20.0), 1e-9);
    EXPECT_NEAR (g, std::pow (10.0, d.peakGainDb / 20.0), 1e-12);
}

// The gain of a key sample arrives 16 calls later in both modes: 8 from the
// interpolator and 8 from the decimator. A key step at call 20 is half-way
// through (in dB) at call 36.
TEST (DetectorCore, EcoAndPreciseShareTheSixteenSampleDelay)
{
    for (bool precise : { false, true })
    {
        DetectorCore d;
        d.setSampleRate (precise ? 176400.0 : 88200.0);
        d.setAttack (0.0);
        d.setReleasePeak (1000.0);
        d.setReleaseRMS (1000.0);
        hardKnee (d, -40.0, -1.0);
        d.rmsSlope = 0.0;
        d.reset();

        std::vector<double> gainDb;
        for (int call = 0; call < 80; ++call)
        {
            double g;
            const double key = call < 20 ? 0.0 : 0.1;
            if (precise) d.process4x (&g, key, key, 0.0);
            else         d.process2x (&g, key, key, 0.0);
            gainDb.push_back (20.0 * std::log10 (g));
        }

        int halfWayAt = 0;
        while (gainDb[(size_t) halfWayAt] > 0.5 * gainDb.back())
            ++halfWayAt;

        EXPECT_EQ (halfWayAt, 36) << "precise " << precise;
    }
}
