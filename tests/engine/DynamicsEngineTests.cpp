#include "EngineTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vantreel;
using namespace vantreel::test;

TEST (DynamicsEngine, RateBoundaries)
{
    struct Case { double hostRate; double internalRate; int latency; };
    const Case cases[] = {
        { 44100.0, 88200.0, 184 }, { 69999.0, 139998.0, 184 }, { 70000.0, 70000.0, 184 },
        { 88199.0, 88199.0, 184 }, { 88200.0, 88200.0, 8 }, { 96000.0, 96000.0, 8 },
    };

    for (auto c : cases)
    {
        DynamicsEngine e;
        e.setSampleRate (c.hostRate);
        EXPECT_EQ (e.internalRate, c.internalRate) << c.hostRate;
        EXPECT_EQ (DynamicsEngine::latencyForRate (c.hostRate), c.latency) << c.hostRate;
        EXPECT_EQ (e.detector.sampleRate, c.internalRate);
        e.setPreciseMode (true);
        EXPECT_EQ (e.detector.sampleRate, 2.0 * c.internalRate);
    }
}

TEST (DynamicsEngine, NoiseTableComesFromItsOwnGenerator)
{
    DynamicsEngine e;
    const double* noise = e.getNoiseTable();
    const double lo = std::exp (-21.874558383443432), hi = std::exp (-19.57197329044939);

    EXPECT_EQ (noise[0], 4068 / 32767.0 * (hi - lo) + lo);
    EXPECT_EQ (noise[1], 213 / 32767.0 * (hi - lo) + lo);
    EXPECT_NEAR (noise[0], 6.6956e-10, 0.0001e-10);
    EXPECT_NEAR (noise[1], 3.3473e-10, 0.0001e-10);

    for (int i = 0; i < 256; ++i)
    {
        EXPECT_GE (noise[i], lo);
        EXPECT_LE (noise[i], hi);
    }
}

TEST (DynamicsEngine, ConstructorDefaultsAreSilent)
{
    DynamicsEngine e;
    Meters m;
    for (int i = 0; i < 500; ++i)
    {
        double l = 0.5, r = -0.5;
        e.processSampleOversampled (l, r, &m.gain, &m.peakDb, &m.rmsDb);
        ASSERT_EQ (l, 0.0);
        ASSERT_EQ (r, 0.0);
    }
}

// Bypass hands back the input delayed by exactly the reported latency, in both
// paths, while the detector keeps metering.
TEST (DynamicsEngine, BypassIsAnExactDelayOfTheLatency)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        EngineSettings s;
        s.hostRate = rate;
        s.bypass = true;
        s.thresholdDb = -30.0;
        s.ratioFactor = 0.0;
        auto e = makeEngine (s);

        const int latency = DynamicsEngine::latencyForRate (rate);
        const auto in = sine (2000, 0.8, 997.0, rate);
        Meters m;

        for (int i = 0; i < (int) in.size(); ++i)
        {
            double l = in[(size_t) i], r = -0.5 * in[(size_t) i];
            processFrame (*e, rate, l, r, m);
            const double expected = i < latency ? 0.0 : in[(size_t) (i - latency)];
            ASSERT_EQ (l, expected) << rate << " Hz, sample " << i;
            ASSERT_EQ (r, -0.5 * expected);
        }

        EXPECT_LT (m.peakDb, -1.0);   // still compressing behind the bypass
    }
}

// Below the threshold the engine is transparent: the output is the input
// delayed by the latency to within the anti-denormal noise.
TEST (DynamicsEngine, UnityPassThroughBelowThreshold)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (bool precise : { false, true })
        {
            EngineSettings s;
            s.hostRate = rate;
            s.precise = precise;
            s.ratioFactor = 0.25;
            s.keyHPSlope = 0.15f;
            auto e = makeEngine (s);

            const int latency = DynamicsEngine::latencyForRate (rate);
            const auto in = sine (4000, 0.01, 440.0, rate);
            Meters m;
            double worst = 0.0;

            for (int i = 0; i < (int) in.size(); ++i)
            {
                double l = in[(size_t) i], r = 0.5 * in[(size_t) i];
                processFrame (*e, rate, l, r, m);
                const double expected = i < latency ? 0.0 : in[(size_t) (i - latency)];
                worst = std::max (worst, std::abs (l - expected));
                worst = std::max (worst, std::abs (r - 0.5 * expected));
            }

            EXPECT_LT (worst, 1e-9 * 0.01) << rate << " Hz, precise " << precise;
        }
}

// Delta outputs what the gain removes, (g - 1) times the delayed input, with
// no makeup or output gain: the compressed output is the delayed input plus
// the delta. Makeup, output gain and dry mix then act as plain level changes,
// since the detector does not hear them.
TEST (DynamicsEngine, DeltaAndMixAtThePlainPath)
{
    constexpr double rate = 96000.0;
    EngineSettings s;
    s.hostRate = rate;
    s.thresholdDb = -30.0;
    s.ratioFactor = 0.25;
    auto compressed = makeEngine (s);
    s.delta = true;
    auto delta = makeEngine (s);

    const auto in = sine (3000, 0.9, 250.0, rate);
    std::vector<double> compressedOut, dryOut;
    Meters mc, md;
    double deepest = 1.0;

    for (int i = 0; i < (int) in.size(); ++i)
    {
        double l = in[(size_t) i], r = l;
        double dl = l, dr = r;
        processFrame (*compressed, rate, l, r, mc);
        processFrame (*delta, rate, dl, dr, md);

        const double x8 = i < 8 ? 0.0 : in[(size_t) (i - 8)];
        ASSERT_EQ (md.gain, mc.gain);
        ASSERT_EQ (dl, md.gain * x8 - x8) << i;
        ASSERT_EQ (l, x8 + dl) << i;
        compressedOut.push_back (l);
        dryOut.push_back (x8);
        deepest = std::min (deepest, md.gain);
    }

    EXPECT_LT (deepest, 0.5);

    auto levelDb = [] (const std::vector<double>& v)
    {
        double sum = 0.0;
        for (size_t i = 1000; i < v.size(); ++i)
            sum += v[i] * v[i];
        return gainToDb (std::sqrt (sum / double (v.size() - 1000)));
    };

    // Levels worked out by hand: makeup 2 and output 0.7 give
    // 20 log10 1.4 = +2.92 dB on the compressed signal; the dry mix alone at
    // 0.3 gives the delayed input at 20 log10 0.3 = -10.46 dB.
    struct Case { double makeup, dry, out; bool relativeToDry; double expectedDb; };
    const Case cases[] = {
        { 2.0, 0.0, 0.7, false, 2.922560 },
        { 1.0, 0.0, 0.5, false, -6.020600 },
        { 0.0, 0.3, 1.0, true, -10.457575 },
        { 0.0, 1.0, 0.25, true, -12.041200 },
    };

    for (const auto& c : cases)
    {
        EngineSettings m = s;
        m.delta = false;
        m.makeupGain = c.makeup;
        m.dryMixGain = c.dry;
        m.outputGain = c.out;
        auto e = makeEngine (m);
        std::vector<double> out;
        Meters mm;

        for (double x : in)
        {
            double l = x, r = x;
            processFrame (*e, rate, l, r, mm);
            out.push_back (l);
        }

        const double reference = levelDb (c.relativeToDry ? dryOut : compressedOut);
        EXPECT_NEAR (levelDb (out) - reference, c.expectedDb, 1e-5)
            << "makeup " << c.makeup << ", dry " << c.dry << ", out " << c.out;
    }
}

// A Quality change switches the detection method on the next frame without
// resetting the envelopes.
TEST (DynamicsEngine, QualityChangeMidStreamKeepsState)
{
    EngineSettings s;
    s.thresholdDb = -30.0;
    s.ratioFactor = 0.0;
    auto eco = makeEngine (s);
    auto switched = makeEngine (s);

    const auto in = sine (6000, 0.9, 300.0, 44100.0);
    Meters me, ms;
    double differences = 0.0;

    for (int i = 0; i < (int) in.size(); ++i)
    {
        if (i == 3000)
        {
            const double peakBefore = switched->detector.peakGainDb;
            switched->setPreciseMode (true);
            EXPECT_EQ (switched->detector.peakGainDb, peakBefore);
        }

        double l1 = in[(size_t) i], r1 = l1, l2 = l1, r2 = l1;
        processFrame (*eco, 44100.0, l1, r1, me);
        processFrame (*switched, 44100.0, l2, r2, ms);

        if (i < 3000)
            ASSERT_EQ (l1, l2);
        else
        {
            differences += std::abs (l1 - l2);
            ASSERT_NEAR (ms.peakDb, me.peakDb, 3.0) << i;   // no jump back to a reset state
        }
    }

    EXPECT_GT (differences, 0.0);
}

// With the stereo difference at 1, a signal on one side is heard at full
// level by the peak path; at 0 the key is the mid, half as loud.
TEST (DynamicsEngine, StereoDifferenceWeightsTheSide)
{
    auto gainReductionDb = [] (double amount)
    {
        EngineSettings s;
        s.thresholdDb = -30.0;
        s.ratioFactor = 0.5;
        s.stereoDiffAmount = amount;
        auto e = makeEngine (s);
        const auto in = sine (8000, 0.5, 1000.0, 44100.0);
        Meters m;
        for (double x : in)
        {
            double l = x, r = 0.0;
            processFrame (*e, 44100.0, l, r, m);
        }
        return m.peakDb;
    };

    const double midOnly = gainReductionDb (0.0), fullSide = gainReductionDb (1.0);
    EXPECT_LT (fullSide, midOnly - 1.0);
}
