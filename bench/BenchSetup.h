// What every benchmark of the engine runs: the settings (as the plug-in's
// normalised parameter values, so the plug-in benchmark can set the same), the
// test signal, and the sub-sample key stream the detector hears for them.
#pragma once

#include "DetectorCore.h"
#include "DynamicsEngine.h"
#include "FirInterpolator.h"
#include "HalfbandResampler.h"
#include "KeyFilter.h"
#include "ParameterIndex.h"
#include "ParameterMapping.h"

#include <cmath>
#include <string>
#include <vector>

namespace vantreel::bench
{

constexpr int signalLength = 4096;

struct BenchCase
{
    bool stereo;
    double rate;
    bool precise;

    // Serial detector steps per host frame: 2x or 4x detection on every key
    // sample, two key samples per frame on the oversampled path.
    int stepsPerFrame() const noexcept
    {
        const int perKeySample = precise ? 4 : 2;
        return rate < DynamicsEngine::oversampledPathLimitHz ? 2 * perKeySample : perKeySample;
    }

    std::string name() const
    {
        return std::string (stereo ? "stereo" : "mono") + "/" + (rate < 50000.0 ? "44k1" : "96k")
             + "/" + (precise ? "precise" : "eco");
    }
};

inline std::vector<BenchCase> allCases()
{
    std::vector<BenchCase> cases;
    for (bool stereo : { true, false })
        for (double rate : { 44100.0, 96000.0 })
            for (bool precise : { false, true })
                cases.push_back ({ stereo, rate, precise });
    return cases;
}

// Normalised parameter values, index order of the plug-in.
struct NormalisedSetting { int index; float value; };

inline std::vector<NormalisedSetting> normalisedSettings (bool precise)
{
    return {
        { thresholdParam, 0.4f },         // -24 dB
        { peakCrestParam, 0.25f },        // 3 dB
        { softKneeParam, 0.3f },          // 6 dB
        { ratioParam, 0.75f },            // ratio factor 0.25
        { attackParam, 0.2f },            // about 4 ms
        { releasePeakParam, 0.35f },      // about 90 ms
        { releaseRMSParam, 0.55f },       // about 340 ms
        { makeupParam, 0.6f },            // +3.6 dB
        { dryMixParam, 0.0f },            // off
        { keyHPFrequencyParam, 0.3f },    // about 64 Hz
        { outGainParam, 0.5f },           // 0 dB
        { keyStereoDiffParam, 0.5f },
        { keyHPSlopeParam, keyHPSlopeValues[keyHPSlope6dB] },
        { deltaParam, 0.0f },
        { bypassParam, 0.0f },
        { peakRatioParam, 0.0f },
        { qualityParam, precise ? 0.0f : 1.0f },
    };
}

// The same values through the plug-in's own mappings and the engine's setters.
inline void configure (DynamicsEngine& e, double rate, bool precise)
{
    for (const auto& s : normalisedSettings (precise))
        applyParameterToEngine (e, s.index, s.value);

    e.setSampleRate (rate);
    e.reset();
}

// Two tones, the right channel an inverted and scaled left; single-precision
// values, so the plug-in (which takes floats) sees exactly the same input.
inline std::vector<float> testSignal (double rate)
{
    std::vector<float> v (signalLength);
    for (int i = 0; i < signalLength; ++i)
        v[(size_t) i] = (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 220.0 * i / rate)
                                 + 0.2 * std::sin (2.0 * 3.141592653589793 * 3100.0 * i / rate));
    return v;
}

inline float rightOf (float left) noexcept { return -0.7f * left; }

// The sub-sample keys and noise values the detector's computeGain receives,
// in order, for one pass of the test signal after a reset: the engine's key
// path rebuilt from its own parts.
struct KeyStream
{
    std::vector<double> keyA, keyB, noise;
};

inline KeyStream recordKeyStream (const BenchCase& c)
{
    DynamicsEngine engine;
    configure (engine, c.rate, c.precise);

    HalfbandResampler up[2] { HalfbandResampler (engine.getHalfbandCoefficients()),
                              HalfbandResampler (engine.getHalfbandCoefficients()) };
    FirInterpolator2x interpolator2x { DetectorCore::table2x };
    FirInterpolator4x interpolator4x { DetectorCore::table4x };
    KeyFilterSection sections[numKeyFilterSections];

    for (int i = 0; i < numKeyFilterSections; ++i)
        sections[i] = engine.keyFilterSections[i];

    KeyStream stream;
    const auto input = testSignal (c.rate);
    const double* noiseTable = engine.getNoiseTable();
    int noiseIndex = 0;

    const auto keySample = [&] (double left, double right, double noise)
    {
        double a, b;

        if (c.stereo)
        {
            double keyMid, keySide;
            filterKey (sections, engine.keyHPSlopeMode, (right + left) * 0.5 + noise, (left - right) * 0.5 + noise,
                       keyMid, keySide);
            keySide = keySide * engine.stereoDiffAmount;
            a = keyMid - keySide;
            b = keySide + keyMid;
        }
        else
        {
            a = b = filterKey (sections, engine.keyHPSlopeMode, left + noise);
        }

        double subA[4], subB[4];
        const int factor = c.precise ? 4 : 2;

        if (c.stereo && c.precise)
            interpolator4x.interpolate (a, b, &subA[0], &subA[1], &subA[2], &subA[3], &subB[0], &subB[1], &subB[2], &subB[3]);
        else if (c.stereo)
            interpolator2x.interpolate (a, b, &subA[0], &subA[1], &subB[0], &subB[1]);
        else if (c.precise)
            interpolator4x.interpolate (a, &subA[0], &subA[1], &subA[2], &subA[3]);
        else
            interpolator2x.interpolate (a, &subA[0], &subA[1]);

        for (int i = 0; i < factor; ++i)
        {
            stream.keyA.push_back (subA[i]);
            stream.keyB.push_back (c.stereo ? subB[i] : subA[i]);
            stream.noise.push_back (noise);
        }
    };

    for (float x : input)
    {
        noiseIndex = (noiseIndex + 1) % 256;
        const double noise = noiseTable[noiseIndex];
        const double left = x, right = c.stereo ? (double) rightOf (x) : 0.0;

        if (c.rate < DynamicsEngine::oversampledPathLimitHz)
        {
            double l0, l1, r0 = 0.0, r1 = 0.0;
            up[0].upsample (left, &l0, &l1);
            if (c.stereo)
                up[1].upsample (right, &r0, &r1);
            keySample (l0, r0, noise);
            keySample (l1, r1, noise);
        }
        else
        {
            keySample (left, right, noise);
        }
    }

    return stream;
}

} // namespace vantreel::bench
