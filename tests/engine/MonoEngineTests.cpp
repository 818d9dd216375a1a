/*
 * Tests the mono forms of processFrame, against the stereo engine and on their own. Engines come
 * from makeEngine with an EngineSettings value. Each call processes one frame in place and fills a
 * Meters value with the gain and the peak and RMS levels. The comparison test runs every
 * combination of two rates, precise mode off and on, and four slope values. The other tests check
 * latency-aligned pass-through, the stereo-difference setting and how the key high-pass treats
 * constant input.
 */
#include "EngineTestUtils.h"

#include <gtest/gtest.h>

using namespace vantreel;
using namespace vantreel::test;

// A stereo frame with both channels equal and no stereo difference has the
// mono key exactly (mid = x, side = 0), so the mono forms must reproduce the
// stereo left channel bit for bit, in every path and detection mode.
TEST (MonoEngine, MatchesTheStereoEngineOnIdenticalChannels)
{
    for (double rate : { 44100.0, 96000.0 })
        for (bool precise : { false, true })
            for (float slope : { 0.0f, 0.15f, 0.25f, 0.5f })
            {
                EngineSettings s;
                s.hostRate = rate;
                s.precise = precise;
                s.keyHPSlope = slope;
                s.keyHPFrequencyHz = 120.0;
                s.thresholdDb = -24.0;
                s.ratioFactor = 0.3;
                s.kneeDb = 6.0;
                s.crestDb = 4.0;
                s.makeupGain = 1.5;
                s.dryMixGain = 0.2;
                // Both engines are built from the same settings, so any later difference comes
                // from the stereo and mono forms themselves.
                auto stereo = makeEngine (s);
                auto mono = makeEngine (s);

                const auto in = sine (1500, 0.9, 180.0, rate);
                Meters ms, mm;

                for (size_t i = 0; i < in.size(); ++i)
                {
                    // The stereo engine gets the same sample on both sides, and l and x are
                    // overwritten in place with the outputs.
                    double l = in[i], r = in[i], x = in[i];
                    processFrame (*stereo, rate, l, r, ms);
                    processFrame (*mono, rate, x, mm);
                    ASSERT_EQ (x, l) << rate << " Hz, precise " << precise << ", slope " << slope << ", sample " << i;
                    ASSERT_EQ (mm.gain, ms.gain);
                    ASSERT_EQ (mm.peakDb, ms.peakDb);
                    ASSERT_EQ (mm.rmsDb, ms.rmsDb);
                }
            }
}

TEST (MonoEngine, BypassDelayAndUnityPassThrough)
{
    for (double rate : { 44100.0, 96000.0 })
        for (bool bypass : { true, false })
        {
            EngineSettings s;
            s.hostRate = rate;
            s.bypass = bypass;
            auto e = makeEngine (s);
            // The output must be the input delayed by this many samples, with zeros before it.
            // Bypass must match bit for bit, and the processed path must match within 1e-9 of the
            // 0.01 amplitude.
            const int latency = DynamicsEngine::latencyForRate (rate);
            const auto in = sine (2000, 0.01, 523.0, rate);
            Meters m;

            for (int i = 0; i < (int) in.size(); ++i)
            {
                double x = in[(size_t) i];
                processFrame (*e, rate, x, m);
                const double expected = i < latency ? 0.0 : in[(size_t) (i - latency)];

                if (bypass)
                    ASSERT_EQ (x, expected) << rate << " Hz, sample " << i;
                else
                    ASSERT_NEAR (x, expected, 1e-9 * 0.01) << rate << " Hz, sample " << i;
            }
        }
}

TEST (MonoEngine, StereoDifferenceHasNoInfluence)
{
    EngineSettings s;
    s.thresholdDb = -30.0;
    s.ratioFactor = 0.2;
    auto a = makeEngine (s);
    // b differs from a only in the stereo-difference amount.
    s.stereoDiffAmount = 1.0;
    auto b = makeEngine (s);

    const auto in = sine (3000, 0.7, 330.0, 44100.0);
    Meters ma, mb;
    for (double v : in)
    {
        double x = v, y = v;
        processFrame (*a, 44100.0, x, ma);
        processFrame (*b, 44100.0, y, mb);
        ASSERT_EQ (x, y);
    }
    // A gain well below unity shows the compressor was acting, so the equal outputs are not just
    // unprocessed audio.
    EXPECT_LT (ma.gain, 0.9);
}

// In slope mode 0 the key is still high-passed at 20 Hz: a constant input
// stops being heard and the gain returns to unity.
TEST (MonoEngine, ConstantInputIsNotHeardOnceTheKeyFilterSettles)
{
    EngineSettings s;
    s.thresholdDb = -40.0;
    s.ratioFactor = 0.0;
    s.releasePeakMs = 5.0;
    s.releaseRMSMs = 5.0;
    auto e = makeEngine (s);

    Meters m;
    double firstGain = 1.0;
    for (int i = 0; i < 44100; ++i)
    {
        double x = 0.5;
        processFrame (*e, 44100.0, x, m);
        // At sample 400 the onset of the constant is still compressing. A second later the
        // filtered key has decayed, and the gain must be back at 1 within 1e-6.
        if (i == 400) firstGain = m.gain;
    }

    EXPECT_LT (firstGain, 0.5);
    EXPECT_NEAR (m.gain, 1.0, 1e-6);
}
