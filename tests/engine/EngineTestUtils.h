/*
 * Test helpers: a plain settings struct that makeEngine turns into a ready DynamicsEngine, a sine
 * generator that starts at phase zero, and a gain-to-decibel conversion.
 */
#pragma once

#include "DynamicsEngine.h"
#include "EngineFrames.h"

#include <cmath>
#include <memory>
#include <vector>

namespace vantreel::test
{

// Defaults for every engine setting. A test changes only the fields it needs, and makeEngine still
// passes every field, changed or not, to its setter.
struct EngineSettings
{
    double hostRate = 44100.0;
    double thresholdDb = 0.0;
    double ratioFactor = 1.0;
    double kneeDb = 0.0;
    double crestDb = 0.0;
    double attackMs = 10.0;
    double releasePeakMs = 100.0;
    double releaseRMSMs = 300.0;
    double makeupGain = 1.0;
    double dryMixGain = 0.0;
    double outputGain = 1.0;
    double stereoDiffAmount = 0.0;
    double keyHPFrequencyHz = 30.0;
    float keyHPSlope = 0.0f;
    bool precise = false;
    bool peakFollowsRatio = false;
    bool delta = false;
    bool bypass = false;
};

// Applies every setting the way the processor does: through the engine's
// setters in parameter-index order (as a program is applied), then the rate
// and the reset of prepare-to-play.
inline std::unique_ptr<DynamicsEngine> makeEngine (const EngineSettings& s)
{
    auto e = std::make_unique<DynamicsEngine>();
    e->setThreshold (s.thresholdDb);
    e->setPeakCrest (s.crestDb);
    e->setSoftKnee (s.kneeDb);
    e->setRatioFactor (s.ratioFactor);
    e->setAttack (s.attackMs);
    e->setReleasePeak (s.releasePeakMs);
    e->setReleaseRMS (s.releaseRMSMs);
    e->setMakeupGain (s.makeupGain);
    e->setDryMixGain (s.dryMixGain);
    e->setKeyHPFrequency (s.keyHPFrequencyHz);
    e->setOutputGain (s.outputGain);
    e->setStereoDiffAmount (s.stereoDiffAmount);
    e->setKeyHPSlope (s.keyHPSlope);
    e->setDelta (s.delta);
    e->setBypass (s.bypass);
    e->setPeakFollowsRatio (s.peakFollowsRatio);
    e->setPreciseMode (s.precise);
    e->setSampleRate (s.hostRate);
    e->reset();
    return e;
}

// Sample i is amplitude times sin(2π·f·i / rate), so the first sample is 0; for example, 1000 Hz
// at 48000 gives a 48-sample period. It uses std::sin, unlike the golden tests' signal.
inline std::vector<double> sine (int numSamples, double amplitude, double frequencyHz, double rate)
{
    std::vector<double> v ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        v[(size_t) i] = amplitude * std::sin (2.0 * 3.141592653589793 * frequencyHz * i / rate);
    return v;
}

// 20·log10(g): a gain of 0.5 gives about -6.02 dB, 1 gives 0, and 0 gives minus infinity.
inline double gainToDb (double g) { return 20.0 * std::log10 (g); }

} // namespace vantreel::test
