#include "DetectorCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vantreel;

namespace
{
    // A one-pole smoother with coefficient c, run twice per detector sample,
    // has covered 1 - 1/e of a step after timeMs: c^n = 1/e for the n runs in
    // that time.
    double stepLeftAfter (double coefficient, double detectorRate, double timeMs)
    {
        return std::pow (coefficient, timeMs * 0.001 * detectorRate * 2.0);
    }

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

// Every smoother reaches 1 - 1/e of a step after its own time constant:
// attack t, RMS attacks t + 2.5 and 4t + 10, releases r, and the second RMS
// release 4r after setReleaseRMS but 3r after a new rate.
TEST (DetectorCore, SmoothersReachTheirTimeConstants)
{
    DetectorCore d;
    d.setSampleRate (88200.0);
    d.setAttack (5.0);
    d.setReleasePeak (80.0);
    d.setReleaseRMS (300.0);

    struct Case { const char* what; const double* coefficient; double timeMs; };
    const Case at88200[] = {
        { "peak attack",   &d.peakAttackCoef,  5.0 },
        { "RMS attack 1",  &d.rms1AttackCoef,  7.5 },
        { "RMS attack 2",  &d.rms2AttackCoef,  30.0 },
        { "peak release",  &d.peakReleaseCoef, 80.0 },
        { "RMS release 1", &d.rms1ReleaseCoef, 300.0 },
        { "RMS release 2", &d.rms2ReleaseCoef, 1200.0 },
    };

    for (const auto& c : at88200)
        EXPECT_NEAR (stepLeftAfter (*c.coefficient, 88200.0, c.timeMs), std::exp (-1.0), 1e-9) << c.what;

    d.setSampleRate (96000.0);
    EXPECT_NEAR (stepLeftAfter (d.rms2ReleaseCoef, 96000.0, 900.0), std::exp (-1.0), 1e-9);
    EXPECT_NEAR (stepLeftAfter (d.peakAttackCoef, 96000.0, 5.0), std::exp (-1.0), 1e-9);
    d.setReleaseRMS (300.0);
    EXPECT_NEAR (stepLeftAfter (d.rms2ReleaseCoef, 96000.0, 1200.0), std::exp (-1.0), 1e-9);

    // 0.01 ms and below is instant: the smoother follows at once.
    d.setAttack (0.01);
    EXPECT_EQ (d.peakAttackCoef, 0.0);
    d.setAttack (0.0100001);
    EXPECT_GT (d.peakAttackCoef, 0.0);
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
