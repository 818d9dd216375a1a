// Every output sample, gain and meter value the engine produced when these
// hashes were recorded. Any rewrite of the engine for speed must leave each
// of them unchanged to the bit.
#include "DynamicsEngine.h"
#include "SimdDot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vantreel;

namespace
{
    constexpr int numFrames = 8192;
    constexpr int segmentLength = 1024;

    // FNV-1a over the bytes of each value as double.
    struct Fnv1a
    {
        std::uint64_t state = 0xcbf29ce484222325ull;

        void add (double v) noexcept
        {
            unsigned char bytes[sizeof v];
            std::memcpy (bytes, &v, sizeof v);

            for (auto b : bytes)
            {
                state ^= b;
                state *= 0x100000001b3ull;
            }
        }
    };

    // Oscillators by recurrence and noise from an LCG: plain IEEE arithmetic,
    // so the input does not depend on the maths library.
    struct Oscillator
    {
        double k, previous, current;

        // Starts at 0 with firstValue next: the amplitude is firstValue / sin w.
        Oscillator (double twoCos, double firstValue) noexcept : k (twoCos), previous (0.0), current (firstValue) {}

        double next() noexcept
        {
            const double n = k * current - previous;
            previous = current;
            current = n;
            return n;
        }
    };

    struct TestSignal
    {
        Oscillator a { 1.9960534568565431, 0.0316 }, b { 1.8, 0.131 }, c { 1.99, 0.04 };
        std::uint32_t seed = 99;

        double noise() noexcept
        {
            seed = seed * 1664525u + 1013904223u;
            return ((double) (seed >> 8) / 16777216.0 - 0.5) * 1.6;
        }

        // Segments of silence, tones, noise, clicks, DC, tiny values, clipping
        // and a loud tone-and-noise mix.
        void frame (int n, double& left, double& right) noexcept
        {
            const double ta = a.next(), tb = b.next(), tc = c.next();
            const double na = noise(), nb = noise();
            const int i = n % segmentLength;

            switch (n / segmentLength)
            {
                case 0:  left = 0.0; right = 0.0; break;
                case 1:  left = ta + 0.6 * tb; right = tc; break;
                case 2:  left = na; right = nb; break;
                case 3:  left = i % 97 == 0 ? 1.0 : (i % 211 == 5 ? -0.9 : 0.0);
                         right = i % 97 == 0 ? -1.0 : 0.0; break;
                case 4:  left = i < 600 ? 0.7 : -0.25; right = i < 300 ? -0.3 : 0.9; break;
                case 5:  left = i % 2 == 0 ? 1e-300 : -1e-300; right = i % 3 == 0 ? 5e-324 : 1e-300; break;
                case 6:  left = (i / 8) % 2 == 0 ? 1.0 : (i % 50 == 0 ? -3.0 : -1.0);
                         right = ta > 0.0 ? 2.5 : -2.5; break;
                default: left = 2.0 * ta + na; right = 1.5 * tc - nb; break;
            }
        }
    };

    struct GoldenCase
    {
        const char* name;
        double hostRate;
        bool precise;
        float keyHPSlope;       // normalised: 0.05 off, 0.15 3 dB/oct, 0.25 6 dB/oct, 0.35 12 dB/oct
        double kneeDb;
        double attackMs;
        bool delta, bypass, peakFollowsRatio, mono;
        int qualitySwitchFrame; // -1: none
        std::uint64_t expectedHash;
    };

    const GoldenCase goldenCases[] = {
        { "44k1 eco off hard",           44100.0, false, 0.05f,  0.0,   2.0, false, false, false, false,   -1, 0xf9f3ffe510ef81c2ull },
        { "44k1 precise 3dB soft",       44100.0, true,  0.15f, 20.0,   2.0, false, false, false, false,   -1, 0xc29b3057c9543f00ull },
        { "48k eco 6dB peak ratio",      48000.0, false, 0.25f,  0.0,   0.01, false, false, true, false,   -1, 0xe53022708eb96b23ull },
        { "48k precise 12dB soft",       48000.0, true,  0.35f, 20.0,  10.0, false, false, false, false,   -1, 0x24950a8619790ecdull },
        { "88k2 eco 3dB soft",           88200.0, false, 0.15f, 20.0,   2.0, false, false, false, false,   -1, 0xf6041ad17ed79edaull },
        { "88k2 precise 6dB delta",      88200.0, true,  0.25f,  0.0,   2.0, true,  false, false, false,   -1, 0xac61d2220b94177bull },
        { "96k eco 12dB hard",           96000.0, false, 0.35f,  0.0,   0.01, false, false, false, false,  -1, 0x3dd3240bb4951e8full },
        { "96k precise off peak ratio",  96000.0, true,  0.05f, 20.0,   2.0, false, false, true, false,    -1, 0x4395a18d8844040cull },
        { "192k eco 6dB soft",          192000.0, false, 0.25f, 20.0,   2.0, false, false, false, false,   -1, 0xd34bf51a119eebb7ull },
        { "192k precise 3dB hard",      192000.0, true,  0.15f,  0.0,  10.0, false, false, false, false,   -1, 0x62de2e733216b2efull },
        { "44k1 precise bypass",         44100.0, true,  0.25f,  0.0,   2.0, false, true,  false, false,   -1, 0xed44f6f1f80d3953ull },
        { "96k eco delta",               96000.0, false, 0.15f, 20.0,   2.0, true,  false, false, false,   -1, 0xaa0359bcf015913eull },
        { "44k1 eco to precise",         44100.0, false, 0.35f,  0.0,   2.0, false, false, false, false, 3000, 0x7716c18f47809565ull },
        { "96k precise to eco",          96000.0, true,  0.05f, 20.0,   2.0, false, false, true, false,  5000, 0x5e1ac459cff2b956ull },
        { "mono 44k1 eco off hard",      44100.0, false, 0.05f,  0.0,   2.0, false, false, false, true,    -1, 0x27531f0685ac29f9ull },
        { "mono 44k1 precise 3dB soft",  44100.0, true,  0.15f, 20.0,   0.01, false, false, true, true,    -1, 0x44453596364eef5dull },
        { "mono 48k precise 12dB delta", 48000.0, true,  0.35f,  0.0,   2.0, true,  false, false, true,    -1, 0x86dca8817cc0ec47ull },
        { "mono 88k2 eco to precise",    88200.0, false, 0.25f, 20.0,   2.0, false, false, false, true,  4000, 0xbcbd9cd7b40e219aull },
        { "mono 96k eco 6dB hard",       96000.0, false, 0.25f,  0.0,  10.0, false, false, false, true,    -1, 0xfcb937c6c3c6daa6ull },
        { "mono 96k precise 3dB soft",   96000.0, true,  0.15f, 20.0,   2.0, false, false, true, true,     -1, 0xfac2e3d83e3f9a86ull },
        { "mono 192k precise bypass",   192000.0, true,  0.35f,  0.0,   2.0, false, true,  false, true,    -1, 0x26e9726df9165c05ull },
        { "mono 192k eco off soft",     192000.0, false, 0.05f, 20.0,   2.0, false, false, false, true,    -1, 0xef1c1e2897b2f30bull },
    };

    // Settings go in through the engine's setters, as the processor's
    // parameter mapping gives them, the rate and reset last as in
    // prepare-to-play.
    std::unique_ptr<DynamicsEngine> makeGoldenEngine (const GoldenCase& c)
    {
        auto e = std::make_unique<DynamicsEngine>();
        e->setThreshold (-30.0);
        e->setPeakCrest (3.0);
        e->setSoftKnee (c.kneeDb);
        e->setRatioFactor (0.25);
        e->setAttack (c.attackMs);
        e->setReleasePeak (60.0);
        e->setReleaseRMS (250.0);
        e->setMakeupGain (1.4);
        e->setDryMixGain (0.1);
        e->setKeyHPFrequency (90.0);
        e->setOutputGain (0.9);
        e->setStereoDiffAmount (0.6);
        e->setKeyHPSlope (c.keyHPSlope);
        e->setDelta (c.delta);
        e->setBypass (c.bypass);
        e->setPeakFollowsRatio (c.peakFollowsRatio);
        e->setPreciseMode (c.precise);
        e->setSampleRate (c.hostRate);
        e->reset();
        return e;
    }

    std::uint64_t runGoldenCase (const GoldenCase& c)
    {
        auto engine = makeGoldenEngine (c);
        const bool oversampled = c.hostRate < DynamicsEngine::oversampledPathLimitHz;
        TestSignal signal;
        Fnv1a hash;
        double gain = 1.0, peakDb = -100.0, rmsDb = -100.0;

        for (int n = 0; n < numFrames; ++n)
        {
            if (n == c.qualitySwitchFrame)
                engine->setPreciseMode (! c.precise);

            double left, right;
            signal.frame (n, left, right);

            if (c.mono)
            {
                if (oversampled) engine->processSampleOversampled (left, &gain, &peakDb, &rmsDb);
                else             engine->processSample (left, &gain, &peakDb, &rmsDb);
                hash.add (left);
            }
            else
            {
                if (oversampled) engine->processSampleOversampled (left, right, &gain, &peakDb, &rmsDb);
                else             engine->processSample (left, right, &gain, &peakDb, &rmsDb);
                hash.add (left);
                hash.add (right);
            }

            hash.add (gain);
            hash.add (peakDb);
            hash.add (rmsDb);
        }

        return hash.state;
    }

    std::string hex (std::uint64_t v)
    {
        char text[32];
        std::snprintf (text, sizeof text, "0x%016llxull", (unsigned long long) v);
        return text;
    }
}

// On every kernel set this build and machine can run, the portable one included.
TEST (GoldenOutput, EveryConfigurationHashesAsRecorded)
{
    const auto best = bestDotKernels();

    for (auto kernels : { DotKernels::portable, DotKernels::sse2, DotKernels::avx, DotKernels::avx512 })
    {
        if (! useDotKernels (kernels))
            continue;

        for (const auto& c : goldenCases)
            EXPECT_EQ (hex (runGoldenCase (c)), hex (c.expectedHash)) << c.name << ", kernels " << (int) kernels;
    }

    useDotKernels (best);
}

namespace
{
    bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

    // The block operations against the frame operations on the same
    // single-precision input, as the processor would call either: every output
    // sample, and gain and meters at every block end, to the bit. Block sizes
    // vary, and a Quality switch starts a new block.
    void expectBlocksMatchFrames (const GoldenCase& c)
    {
        auto frameEngine = makeGoldenEngine (c);
        auto blockEngine = makeGoldenEngine (c);
        const bool oversampled = c.hostRate < DynamicsEngine::oversampledPathLimitHz;

        TestSignal signal;
        std::vector<float> left (numFrames), right (numFrames);
        for (int n = 0; n < numFrames; ++n)
        {
            double l, r;
            signal.frame (n, l, r);
            left[(size_t) n] = (float) l;
            right[(size_t) n] = (float) r;
        }

        const int blockSizes[] = { 1, 2, 3, 512, 17, 64, 1000, 5 };
        double frameGain = 1.0, framePeak = -100.0, frameRms = -100.0;
        double blockGain = 1.0, blockPeak = -100.0, blockRms = -100.0;
        int start = 0;

        for (int b = 0; start < numFrames; ++b)
        {
            int length = std::min (blockSizes[b % 8], numFrames - start);
            if (start < c.qualitySwitchFrame && start + length > c.qualitySwitchFrame)
                length = c.qualitySwitchFrame - start;

            if (start == c.qualitySwitchFrame)
            {
                frameEngine->setPreciseMode (! c.precise);
                blockEngine->setPreciseMode (! c.precise);
            }

            std::vector<float> blockLeft (left.begin() + start, left.begin() + start + length);
            std::vector<float> blockRight (right.begin() + start, right.begin() + start + length);

            if (c.mono)
            {
                if (oversampled) blockEngine->processBlockOversampled (blockLeft.data(), length, &blockGain, &blockPeak, &blockRms);
                else             blockEngine->processBlock (blockLeft.data(), length, &blockGain, &blockPeak, &blockRms);
            }
            else
            {
                if (oversampled) blockEngine->processBlockOversampled (blockLeft.data(), blockRight.data(), length, &blockGain, &blockPeak, &blockRms);
                else             blockEngine->processBlock (blockLeft.data(), blockRight.data(), length, &blockGain, &blockPeak, &blockRms);
            }

            for (int i = 0; i < length; ++i)
            {
                double l = left[(size_t) (start + i)], r = right[(size_t) (start + i)];

                if (c.mono)
                {
                    if (oversampled) frameEngine->processSampleOversampled (l, &frameGain, &framePeak, &frameRms);
                    else             frameEngine->processSample (l, &frameGain, &framePeak, &frameRms);
                }
                else
                {
                    if (oversampled) frameEngine->processSampleOversampled (l, r, &frameGain, &framePeak, &frameRms);
                    else             frameEngine->processSample (l, r, &frameGain, &framePeak, &frameRms);
                    ASSERT_TRUE (sameBits ((float) r, blockRight[(size_t) i])) << c.name << ", frame " << start + i;
                }

                ASSERT_TRUE (sameBits ((float) l, blockLeft[(size_t) i])) << c.name << ", frame " << start + i;
            }

            ASSERT_TRUE (sameBits (frameGain, blockGain)) << c.name << ", block ending at " << start + length;
            ASSERT_TRUE (sameBits (framePeak, blockPeak)) << c.name << ", block ending at " << start + length;
            ASSERT_TRUE (sameBits (frameRms, blockRms)) << c.name << ", block ending at " << start + length;
            start += length;
        }
    }
}

TEST (GoldenOutput, BlocksGiveTheFrameOperationsResults)
{
    const auto best = bestDotKernels();

    for (auto kernels : { DotKernels::portable, DotKernels::sse2, DotKernels::avx, DotKernels::avx512 })
    {
        if (! useDotKernels (kernels))
            continue;

        for (const auto& c : goldenCases)
        {
            SCOPED_TRACE ((int) kernels);
            expectBlocksMatchFrames (c);
        }
    }

    useDotKernels (best);
}
