// Every output sample, gain and meter value the engine produced when these
// hashes were recorded. Any rewrite of the engine for speed must leave each
// of them unchanged to the bit (DynamicsEngine.h says how to change the
// engine's behaviour on purpose). A case that fails names the segments of the
// test signal whose output changed, the first of them where it diverged, and
// gives the new hashes.
#include "DynamicsEngine.h"
#include "SameBits.h"
#include "SimdDot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vantreel;

namespace
{
    // 8192 frames in eight segments of 1024; numSegments must equal the eight names and the eight
    // hashes each case records.
    constexpr int numFrames = 8192;
    constexpr int segmentLength = 1024;
    constexpr int numSegments = numFrames / segmentLength;

    // Indexed by frame / segmentLength, in the order of TestSignal::frame's switch cases, for
    // failure messages.
    const char* const segmentNames[numSegments] = {
        "silence", "tones", "noise", "clicks", "DC steps", "tiny values", "clipping", "loud tones and noise"
    };

    // FNV-1a over the bytes of each value as double.
    struct Fnv1a
    {
        // The starting state; assigning {} restores it, which is how runGoldenCase begins each
        // segment's hash.
        std::uint64_t state = 0xcbf29ce484222325ull;

        void add (double v) noexcept
        {
            unsigned char bytes[sizeof v];
            // Hashing the object's bytes makes the result depend on every bit, so -0 and +0, or
            // two NaNs with different payloads, hash differently, and the byte order is the
            // machine's.
            std::memcpy (bytes, &v, sizeof v);

            for (auto b : bytes)
            {
                state ^= b;
                // Unsigned 64-bit multiplication wraps modulo 2^64, which the hash relies on.
                state *= 0x100000001b3ull;
            }
        }
    };

    // Oscillators by recurrence and noise from an LCG: plain IEEE arithmetic,
    // so the input does not depend on the maths library.
    struct Oscillator
    {
        // k is the constructor's 2 cos w; previous and current are the last two outputs.
        double k, previous, current;

        // Starts at 0 with firstValue next: the amplitude is firstValue / sin w.
        Oscillator (double twoCos, double firstValue) noexcept : k (twoCos), previous (0.0), current (firstValue) {}

        double next() noexcept
        {
            // y[n+1] = k·y[n] - y[n-1]. next() returns the value after current, never firstValue
            // itself: for b, the first call gives 1.8·0.131 - 0 = 0.2358.
            const double n = k * current - previous;
            previous = current;
            current = n;
            return n;
        }
    };

    struct TestSignal
    {
        Oscillator a { 1.9960534568565431, 0.0316 }, b { 1.8, 0.131 }, c { 1.99, 0.04 };
        // A fixed seed makes the noise, and with it every hash, repeat from run to run.
        std::uint32_t seed = 99;

        double noise() noexcept
        {
            // 32-bit unsigned arithmetic, so the update wraps modulo 2^32.
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^24 lie in [0, 1); shifted and scaled, the noise lies in
            // [-0.8, 0.8).
            return ((double) (seed >> 8) / 16777216.0 - 0.5) * 1.6;
        }

        // The segments of segmentNames, in order.
        void frame (int n, double& left, double& right) noexcept
        {
            // All three oscillators and both noise values advance on every frame, whichever
            // segment uses them, so each segment's input depends only on n. Drawing them only
            // where they are used would change every later segment and so every hash.
            const double ta = a.next(), tb = b.next(), tc = c.next();
            const double na = noise(), nb = noise();
            const int i = n % segmentLength;

            switch (n / segmentLength)
            {
                case 0:  left = 0.0; right = 0.0; break;
                case 1:  left = ta + 0.6 * tb; right = tc; break;
                case 2:  left = na; right = nb; break;
                // Left is +1 where i is a multiple of 97 and -0.9 where i mod 211 is 5 (i = 5,
                // 216, ...); right is -1 on the same multiples of 97.
                case 3:  left = i % 97 == 0 ? 1.0 : (i % 211 == 5 ? -0.9 : 0.0);
                         right = i % 97 == 0 ? -1.0 : 0.0; break;
                // Left is 0.7 for the first 600 frames, then -0.25; right is -0.3 for the first
                // 300, then 0.9.
                case 4:  left = i < 600 ? 0.7 : -0.25; right = i < 300 ? -0.3 : 0.9; break;
                // Values far below float's range; 5e-324 is the smallest positive subnormal
                // double. Converted to float for the block test, they become signed zeros.
                case 5:  left = i % 2 == 0 ? 1e-300 : -1e-300; right = i % 3 == 0 ? 5e-324 : 1e-300; break;
                // Left alternates 8 frames at +1 and 8 at -1, with -3 on multiples of 50 that fall
                // in a negative run (i = 200: 200/8 = 25 is odd). Right is ±2.5, following the
                // sign of ta.
                case 6:  left = (i / 8) % 2 == 0 ? 1.0 : (i % 50 == 0 ? -3.0 : -1.0);
                         right = ta > 0.0 ? 2.5 : -2.5; break;
                // Segment 7, the last; numFrames reaches no later segment.
                default: left = 2.0 * ta + na; right = 1.5 * tc - nb; break;
            }
        }
    };

    // One engine configuration and the hashes its output gave when recorded. Everything
    // makeGoldenEngine does not take from here is the same for all cases.
    struct GoldenCase
    {
        const char* name;
        double hostRate;
        bool precise;
        float keyHPSlope;       // normalised: 0.05 off, 0.15 3 dB/oct, 0.25 6 dB/oct, 0.35 12 dB/oct
        double kneeDb;
        double attackMs;
        // mono processes and hashes only the left channel, through the single-signal calls.
        bool delta, bypass, peakFollowsRatio, mono;
        int qualitySwitchFrame; // -1: none
        // Hash of every frame's outputs, gain and meters over all 8192 frames.
        std::uint64_t expectedHash;
        std::uint32_t segmentHashes[numSegments];   // of each segment's own output, to tell where it diverged
    };

    // A case that switches Quality keeps the segment hashes of its unswitched twin up to the
    // switch. For example, 96k precise to eco switches at frame 5000, in segment 4, and shares
    // segments 0 to 3 with 96k precise off peak ratio.
    const GoldenCase goldenCases[] = {
        { "44k1 eco off hard",           44100.0, false, 0.05f,  0.0,   2.0, false, false, false, false,   -1, 0xf9f3ffe510ef81c2ull,
          { 0xa480c471, 0x7d97ed76, 0xe451fce8, 0xe73b8227, 0x710b2f8e, 0x41d86868, 0x220e2b7d, 0x852e8ace } },
        { "44k1 precise 3dB soft",       44100.0, true,  0.15f, 20.0,   2.0, false, false, false, false,   -1, 0xc29b3057c9543f00ull,
          { 0x146b02c5, 0xbc3513e0, 0x7a355525, 0xba8f6c53, 0x87bc8ba6, 0xe0ee396e, 0x3ff75895, 0x1193cad3 } },
        { "48k eco 6dB peak ratio",      48000.0, false, 0.25f,  0.0,   0.01, false, false, true, false,   -1, 0xe53022708eb96b23ull,
          { 0x2a184700, 0x0425d35a, 0x23038792, 0x9439f86a, 0x3249fcb4, 0x9f52da3d, 0xee793f89, 0x39e10ff1 } },
        { "48k precise 12dB soft",       48000.0, true,  0.35f, 20.0,  10.0, false, false, false, false,   -1, 0x24950a8619790ecdull,
          { 0xa933eee7, 0x4a3da0ae, 0x19571a84, 0xf68e88fe, 0xe309845f, 0xcc20a098, 0x7cea7c08, 0xc5f32d26 } },
        { "88k2 eco 3dB soft",           88200.0, false, 0.15f, 20.0,   2.0, false, false, false, false,   -1, 0xf6041ad17ed79edaull,
          { 0x49d9d74b, 0x9af94fa1, 0x07545bad, 0xfb975429, 0xee0f4684, 0x772deb07, 0x880bd3c5, 0x32f37b24 } },
        { "88k2 precise 6dB delta",      88200.0, true,  0.25f,  0.0,   2.0, true,  false, false, false,   -1, 0xac61d2220b94177bull,
          { 0xf1a10643, 0x5d45bd05, 0xeb097c38, 0x3c91b591, 0x9339ea4c, 0x50ef3ee5, 0xda562048, 0xff406180 } },
        { "96k eco 12dB hard",           96000.0, false, 0.35f,  0.0,   0.01, false, false, false, false,  -1, 0x3dd3240bb4951e8full,
          { 0x489abd04, 0x075cd7cd, 0x8dacf4ff, 0x2ab357bf, 0xe9eb4b8a, 0xa54ceb63, 0x03ed174c, 0x00dad8a2 } },
        { "96k precise off peak ratio",  96000.0, true,  0.05f, 20.0,   2.0, false, false, true, false,    -1, 0x4395a18d8844040cull,
          { 0xf672b9aa, 0xadd3bdc0, 0x45c4b48c, 0x9cf3be64, 0xee567b79, 0x779faaf2, 0xe488a1e7, 0x0bdb8ade } },
        { "192k eco 6dB soft",          192000.0, false, 0.25f, 20.0,   2.0, false, false, false, false,   -1, 0xd34bf51a119eebb7ull,
          { 0x6f2afad7, 0xe7bf2836, 0x4cc47473, 0x5ef675fe, 0xb95d90fb, 0x0b356f74, 0xd99059e3, 0xf423f49d } },
        { "192k precise 3dB hard",      192000.0, true,  0.15f,  0.0,  10.0, false, false, false, false,   -1, 0x62de2e733216b2efull,
          { 0xb3c6a6b6, 0x4f0ecca8, 0x197a5189, 0x5b26fa60, 0x55c26e05, 0xe7522797, 0x37ada950, 0x2077636e } },
        { "44k1 precise bypass",         44100.0, true,  0.25f,  0.0,   2.0, false, true,  false, false,   -1, 0xed44f6f1f80d3953ull,
          { 0x2c051892, 0xc419ba21, 0xa37b1923, 0x00f693db, 0xde6f1751, 0xdc8f9efb, 0xba0fba48, 0xd3b59ae1 } },
        { "96k eco delta",               96000.0, false, 0.15f, 20.0,   2.0, true,  false, false, false,   -1, 0xaa0359bcf015913eull,
          { 0x854390eb, 0x6640026b, 0x839c786f, 0x310f4490, 0xef553dd3, 0xa85ab74a, 0xc1452168, 0xa01af2fe } },
        { "44k1 eco to precise",         44100.0, false, 0.35f,  0.0,   2.0, false, false, false, false, 3000, 0x7716c18f47809565ull,
          { 0xa480c471, 0x47a7d1b5, 0xea7683f3, 0xf37fa8d8, 0xf91e3e42, 0xe5410d9c, 0x2620a195, 0x67ac528f } },
        { "96k precise to eco",          96000.0, true,  0.05f, 20.0,   2.0, false, false, true, false,  5000, 0x5e1ac459cff2b956ull,
          { 0xf672b9aa, 0xadd3bdc0, 0x45c4b48c, 0x9cf3be64, 0x03c6d771, 0x311f917e, 0x57cb4b29, 0xb85b4ce4 } },
        { "mono 44k1 eco off hard",      44100.0, false, 0.05f,  0.0,   2.0, false, false, false, true,    -1, 0x27531f0685ac29f9ull,
          { 0x9b211c11, 0x8e2ddda2, 0xc6ffc3b8, 0x484ae3d1, 0xb7e1526b, 0xe4779ee5, 0xee8d4c28, 0xc00ef30e } },
        { "mono 44k1 precise 3dB soft",  44100.0, true,  0.15f, 20.0,   0.01, false, false, true, true,    -1, 0x44453596364eef5dull,
          { 0x56ac5f2a, 0x408ef1f5, 0xcbeadfd8, 0xc911d847, 0xf994ca53, 0x1abc9f7a, 0x3bd096bb, 0x84d5412e } },
        { "mono 48k precise 12dB delta", 48000.0, true,  0.35f,  0.0,   2.0, true,  false, false, true,    -1, 0x86dca8817cc0ec47ull,
          { 0x9057c0f2, 0x75ec8350, 0xf062b5f1, 0xc3a65eee, 0x4f334abf, 0x3d9fee83, 0xe4a9df90, 0xd1abef87 } },
        { "mono 88k2 eco to precise",    88200.0, false, 0.25f, 20.0,   2.0, false, false, false, true,  4000, 0xbcbd9cd7b40e219aull,
          { 0xd90f4a9d, 0x07a3dced, 0x9b77eb3b, 0xf0e32254, 0x7022b365, 0xfb0a7913, 0x394b51d7, 0xee1f0d5c } },
        { "mono 96k eco 6dB hard",       96000.0, false, 0.25f,  0.0,  10.0, false, false, false, true,    -1, 0xfcb937c6c3c6daa6ull,
          { 0x5dcf477d, 0xaf1dd240, 0x72d2fee5, 0x4bbaf7cd, 0x075ac090, 0x4e893dc5, 0x5793a7af, 0xff39de4f } },
        { "mono 96k precise 3dB soft",   96000.0, true,  0.15f, 20.0,   2.0, false, false, true, true,     -1, 0xfac2e3d83e3f9a86ull,
          { 0x6ab71ea8, 0x0cd74d3f, 0xf4fb90aa, 0x6f06f28e, 0x38361425, 0x8b1ad778, 0xc94dee9e, 0x5b5ae49f } },
        { "mono 192k precise bypass",   192000.0, true,  0.35f,  0.0,   2.0, false, true,  false, true,    -1, 0x26e9726df9165c05ull,
          { 0xec940e09, 0x295342ff, 0x2467fec5, 0xbf2d47ff, 0x29b76044, 0x8dd1478b, 0x3271a2f2, 0x73f0f712 } },
        { "mono 192k eco off soft",     192000.0, false, 0.05f, 20.0,   2.0, false, false, false, true,    -1, 0xef1c1e2897b2f30bull,
          { 0xdc414634, 0xf025c834, 0x17a6b958, 0xe8bbb221, 0xb82c71a9, 0xdcd13a88, 0xdb1f756b, 0xc452c6f3 } },
    };

    // Settings go in through the engine's setters, as the processor's
    // parameter mapping gives them, the rate and reset last as in
    // prepare-to-play.
    std::unique_ptr<DynamicsEngine> makeGoldenEngine (const GoldenCase& c)
    {
        auto e = std::make_unique<DynamicsEngine>();
        // Values every case shares, so a hash changes only with a case's own fields or with the
        // engine itself.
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
        // Rate and reset come last, after every other setter including the mode, as in makeEngine.
        e->setSampleRate (c.hostRate);
        e->reset();
        return e;
    }

    struct GoldenHashes
    {
        std::uint64_t whole = 0;
        std::uint32_t segments[numSegments] {};
    };

    // The whole output's hash, and each segment's folded to 32 bits (enough
    // to tell which changed).
    GoldenHashes runGoldenCase (const GoldenCase& c)
    {
        auto engine = makeGoldenEngine (c);
        // Rates below the engine's limit take the oversampled calls and the rest take the plain
        // ones; the block test decides the same way.
        const bool oversampled = c.hostRate < DynamicsEngine::oversampledPathLimitHz;
        TestSignal signal;
        Fnv1a hash, segmentHash;
        GoldenHashes result;
        // Passed on every call and hashed after it, starting from 1, -100 and -100.
        double gain = 1.0, peakDb = -100.0, rmsDb = -100.0;

        const auto add = [&] (double v)
        {
            hash.add (v);
            segmentHash.add (v);
        };

        for (int n = 0; n < numFrames; ++n)
        {
            // The switch applies before frame n is processed. -1 never equals a frame index, so
            // cases without a switch keep one mode throughout.
            if (n == c.qualitySwitchFrame)
                engine->setPreciseMode (! c.precise);

            double left, right;
            signal.frame (n, left, right);

            if (c.mono)
            {
                if (oversampled) engine->processSampleOversampled (left, &gain, &peakDb, &rmsDb);
                else             engine->processSample (left, &gain, &peakDb, &rmsDb);
                // Read after the call as the output sample.
                add (left);
            }
            else
            {
                if (oversampled) engine->processSampleOversampled (left, right, &gain, &peakDb, &rmsDb);
                else             engine->processSample (left, right, &gain, &peakDb, &rmsDb);
                // Each stereo frame adds left, right, gain, peak and RMS in that order, and a mono
                // frame all of these but right; the order is part of the hash.
                add (left);
                add (right);
            }

            add (gain);
            add (peakDb);
            add (rmsDb);

            // At a segment's last frame (n = 1023, 2047, ...), fold the 64-bit state's high half
            // into the low half by xor, store it and start a fresh segment hash.
            if ((n + 1) % segmentLength == 0)
            {
                result.segments[n / segmentLength] = (std::uint32_t) (segmentHash.state ^ (segmentHash.state >> 32));
                segmentHash = {};
            }
        }

        result.whole = hash.state;
        return result;
    }

    std::string hex (std::uint64_t v)
    {
        char text[32];
        // Sixteen hex digits and the ull suffix, the form of the expectedHash column, so a new
        // value can be pasted straight in.
        std::snprintf (text, sizeof text, "0x%016llxull", (unsigned long long) v);
        return text;
    }

    const char* kernelName (DotKernels kernels)
    {
        switch (kernels)
        {
            case DotKernels::portable: return "portable";
            case DotKernels::sse2:     return "sse2";
            case DotKernels::avx:      return "avx";
            case DotKernels::avx512:   return "avx512";
        }

        // Reached only for values outside the four named sets.
        return "?";
    }

    std::string segmentName (int frame)
    {
        const int segment = frame / segmentLength;
        // Frame 5000 gives 5000 / 1024 = 4, so segment 4 (DC steps).
        return "segment " + std::to_string (segment) + " (" + segmentNames[segment] + ")";
    }

    // Where a case's output differs from the recording, and its hashes as
    // they are now, in the table's form.
    std::string describeDifference (const GoldenCase& c, const GoldenHashes& now)
    {
        std::string changed, hashes;

        for (int s = 0; s < numSegments; ++s)
        {
            // Comma-separated indices of the segments whose hash differs.
            if (now.segments[s] != c.segmentHashes[s])
                changed += (changed.empty() ? "" : ", ") + std::to_string (s);

            char text[16];
            // Eight hex digits, the form of the segmentHashes column.
            std::snprintf (text, sizeof text, "0x%08x", (unsigned) now.segments[s]);
            hashes += (s == 0 ? "" : ", ") + std::string (text);
        }

        // The first differing segment. It is read only when changed is not empty, so it never
        // points past the end.
        const auto first = std::mismatch (std::begin (now.segments), std::end (now.segments), std::begin (c.segmentHashes));
        const std::string where = changed.empty() ? "no segment changed"
            : "diverges in " + segmentName ((int) (first.first - std::begin (now.segments)) * segmentLength)
                + "; changed segments " + changed;

        // Case name and where it diverged, then the new whole hash and segment hashes, ready to
        // replace the table row.
        return std::string (c.name) + ": " + where + "\n  now: " + hex (now.whole) + ",\n    { " + hashes + " }";
    }

    // Enough digits to tell neighbouring values apart.
    std::string text (double v)
    {
        char t[32];
        // 17 significant digits tell any two distinct doubles apart.
        std::snprintf (t, sizeof t, "%.17g", v);
        return t;
    }
}

// On every kernel set this build and machine can run, the portable one included.
TEST (GoldenOutput, EveryConfigurationHashesAsRecorded)
{
    // Saved so the best set can be put back after the loop has switched between kernel sets.
    const auto best = bestDotKernels();

    for (auto kernels : { DotKernels::portable, DotKernels::sse2, DotKernels::avx, DotKernels::avx512 })
    {
        // A refusal from useDotKernels means this build or machine can't run that set, so it is
        // skipped.
        if (! useDotKernels (kernels))
            continue;

        for (const auto& c : goldenCases)
        {
            const auto now = runGoldenCase (c);
            // Both the whole hash and all eight segment hashes must match.
            const bool same = now.whole == c.expectedHash
                           && std::equal (std::begin (now.segments), std::end (now.segments), std::begin (c.segmentHashes));
            if (! same)
                ADD_FAILURE() << describeDifference (c, now) << "\n  kernels " << kernelName (kernels);
        }
    }

    useDotKernels (best);
}

namespace
{
    using test::sameBits;

    // The block operations against the frame operations on the same
    // single-precision input, as the processor would call either: every output
    // sample, and gain and meters at every block end, to the bit. Block sizes
    // vary, and a Quality switch starts a new block.
    void expectBlocksMatchFrames (const GoldenCase& c)
    {
        // Two engines with identical settings, one fed frame by frame and the other block by
        // block.
        auto frameEngine = makeGoldenEngine (c);
        auto blockEngine = makeGoldenEngine (c);
        const bool oversampled = c.hostRate < DynamicsEngine::oversampledPathLimitHz;

        TestSignal signal;
        // Input rounded to float, as a host buffer holds it. The frame engine then takes these
        // same float values widened to double, so both engines see identical input.
        std::vector<float> left (numFrames), right (numFrames);
        for (int n = 0; n < numFrames; ++n)
        {
            double l, r;
            signal.frame (n, l, r);
            left[(size_t) n] = (float) l;
            right[(size_t) n] = (float) r;
        }

        // Sizes cycle in this order: the first eight blocks cover 1 + 2 + 3 + 512 + 17 + 64 + 1000
        // + 5 = 1604 frames, and min trims the last block to the end.
        const int blockSizes[] = { 1, 2, 3, 512, 17, 64, 1000, 5 };
        double frameGain = 1.0, framePeak = -100.0, frameRms = -100.0;
        double blockGain = 1.0, blockPeak = -100.0, blockRms = -100.0;
        int start = 0;

        for (int b = 0; start < numFrames; ++b)
        {
            int length = std::min (blockSizes[b % 8], numFrames - start);
            // A block that would straddle the switch frame is cut to end just before it, so the
            // switch always starts a block.
            if (start < c.qualitySwitchFrame && start + length > c.qualitySwitchFrame)
                length = c.qualitySwitchFrame - start;

            if (start == c.qualitySwitchFrame)
            {
                frameEngine->setPreciseMode (! c.precise);
                blockEngine->setPreciseMode (! c.precise);
            }

            // Copies: the block output is read back from these buffers, and left and right must
            // stay as the frame engine's input.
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
                    // The frame output is rounded to float, as a block holds it, before the bits
                    // are compared.
                    ASSERT_TRUE (sameBits ((float) r, blockRight[(size_t) i]))
                        << c.name << ": right differs first at frame " << start + i << ", " << segmentName (start + i)
                        << ": frames give " << text ((float) r) << ", blocks " << text (blockRight[(size_t) i]);
                }

                ASSERT_TRUE (sameBits ((float) l, blockLeft[(size_t) i]))
                    << c.name << ": " << (c.mono ? "output" : "left") << " differs first at frame " << start + i
                    << ", " << segmentName (start + i) << ": frames give " << text ((float) l) << ", blocks " << text (blockLeft[(size_t) i]);
            }

            // Gain and meters come back once per block, so they are compared only at the block's
            // end, against the frame engine's values after the same frame.
            const auto blockEnd = [&] { return ", block ending at frame " + std::to_string (start + length - 1) + ", " + segmentName (start + length - 1); };
            ASSERT_TRUE (sameBits (frameGain, blockGain))
                << c.name << ": gain differs first" << blockEnd() << ": " << text (frameGain) << " against " << text (blockGain);
            ASSERT_TRUE (sameBits (framePeak, blockPeak))
                << c.name << ": peak meter differs first" << blockEnd() << ": " << text (framePeak) << " against " << text (blockPeak);
            ASSERT_TRUE (sameBits (frameRms, blockRms))
                << c.name << ": RMS meter differs first" << blockEnd() << ": " << text (frameRms) << " against " << text (blockRms);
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
            // Names the kernel set in any failure. An ASSERT in the helper ends only that case, so
            // the remaining cases still run.
            SCOPED_TRACE (kernelName (kernels));
            expectBlocksMatchFrames (c);
        }
    }

    // Puts back the kernel set saved above.
    useDotKernels (best);
}
