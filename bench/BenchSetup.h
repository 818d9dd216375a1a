// What every benchmark of the engine runs: the settings (as the plug-in's
// normalised parameter values, so the plug-in benchmark can set the same), the
// test signal, and the sub-sample key stream the detector hears for them.
#pragma once

#include "DetectorCore.h"
#include "DynamicsEngine.h"
#include "FirInterpolator.h"
#include "HalfbandResampler.h"
#include "KeyFilter.h"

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
        { 0, 0.4f },    // threshold -24 dB
        { 1, 0.25f },   // peak crest 3 dB
        { 2, 0.3f },    // knee 6 dB
        { 3, 0.75f },   // ratio factor 0.25
        { 4, 0.2f },    // attack about 4 ms
        { 5, 0.35f },   // peak release about 90 ms
        { 6, 0.55f },   // RMS release about 340 ms
        { 7, 0.6f },    // makeup +3.6 dB
        { 8, 0.0f },    // dry mix off
        { 9, 0.3f },    // key high-pass about 64 Hz
        { 10, 0.5f },   // output 0 dB
        { 11, 0.5f },   // stereo difference 0.5
        { 12, 0.25f },  // key slope 6 dB/oct
        { 13, 0.0f },   // delta off
        { 14, 0.0f },   // bypass off
        { 15, 0.0f },   // peak ratio off
        { 16, precise ? 0.0f : 1.0f },
    };
}

// The same values in physical units, by the plug-in's mappings, applied through
// the engine's setters and update operations.
inline void configure (DynamicsEngine& e, double rate, bool precise)
{
    const auto cubed = [] (float v) { const double d = v; return d * d * d; };
    const auto dbToGain = [] (double db) { return std::exp (db * 0.11512925464970228); };
    const auto logRange = [] (float v, float lo, float hi)
    {
        const float a = std::log (lo), b = std::log (hi);
        const float f = std::exp ((b - a) * (v + 0.000001f) + a);
        return f < lo ? lo : (f > hi ? hi : f);
    };

    for (const auto& s : normalisedSettings (precise))
    {
        const float v = s.value;

        switch (s.index)
        {
            case 0:  e.setThreshold ((double) v * -60.0); break;
            case 1:  e.setPeakCrest ((double) v * 12.0); break;
            case 2:  e.setSoftKnee ((double) v * 20.0); break;
            case 3:  e.setRatioFactor (1.0 - (double) v); break;
            case 4:  e.setAttack (cubed (v) * 499.99 + 0.01); break;
            case 5:  e.setReleasePeak (cubed (v) * 1995.0 + 5.0); break;
            case 6:  e.setReleaseRMS (cubed (v) * 1995.0 + 5.0); break;
            case 7:  e.setMakeupGain (dbToGain ((double) v * 36.0 - 18.0)); break;
            case 8:  e.setDryMixGain (0.0); break;
            case 9:  e.setKeyHPFrequency ((double) logRange (v, 30.0f, 400.0f)); break;
            case 10: e.setOutputGain (dbToGain ((double) v * 24.0 - 12.0)); break;
            case 11: e.setStereoDiffAmount ((double) v); break;
            case 12: e.setKeyHPSlope (v); break;
            case 13: e.setDelta (v > 0.5f); break;
            case 14: e.setBypass (v > 0.5f); break;
            case 15: e.setPeakFollowsRatio (v >= 0.5f); break;
            case 16: e.setPreciseMode (! (v > 0.5f)); break;
            default: break;
        }
    }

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
