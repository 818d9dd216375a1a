#include "DynamicsEngine.h"

#include <cmath>
#include <cstdint>

namespace vantreel
{

// Every engine part with aligned members must keep its alignment on the heap
// too (AlignedAllocation.h says why).
static_assert (allocatesAligned<DynamicsEngine>);
static_assert (allocatesAligned<DetectorCore>);
static_assert (allocatesAligned<HalfbandResampler>);
static_assert (allocatesAligned<FirDecimator>);
static_assert (allocatesAligned<FirInterpolator2x>);
static_assert (allocatesAligned<FirInterpolator4x>);

DynamicsEngine::DynamicsEngine()
{
    updateGainComputer();
    detector.crestDb = 8.0;
    updateSmoothing();
    initNoiseTable();
    reset();
}

void DynamicsEngine::initNoiseTable() noexcept
{
    // Anti-denormal noise between 10^-9.5 and 10^-8.5 from the engine's own
    // generator, so that every machine and build adds the same values.
    const double lo = std::exp (-21.874558383443432);
    const double hi = std::exp (-19.57197329044939);
    const double range = hi - lo;
    std::uint32_t state = 1234;

    for (auto& value : noiseTable)
    {
        state = state * 214013u + 2531011u;
        const int r = (int) ((state >> 16) & 0x7fff);
        value = r / 32767.0 * range + lo;
    }
}

void DynamicsEngine::reset() noexcept
{
    dryDelay.reset();
    alignDelay.reset();
    noiseIndex = 0;

    for (auto& section : keyFilterSections)
        section.clearState();

    for (auto& r : upsamplers)   r.reset();
    for (auto& r : downsamplers) r.reset();
    detector.reset();
}

void DynamicsEngine::setSampleRate (double hostRate) noexcept
{
    internalRate = hostRate < 70000.0 ? 2.0 * hostRate : hostRate;
    detector.setSampleRate (detectorRate());
    updateKeyFilter();
    updateSmoothing();
}

double DynamicsEngine::detectorRate() const noexcept
{
    return preciseMode != 0 ? internalRate * 2.0 : internalRate;
}

void DynamicsEngine::updateGainComputer() noexcept
{
    detector.kneeStartDb = thresholdDb - kneeDb;
    detector.kneeHalfWidthDb = kneeDb;
    detector.peakSlope = (peakFollowsRatio ? ratioFactor : 0.0) - 1.0;
    detector.rmsSlope = ratioFactor - 1.0;
}

void DynamicsEngine::updateSmoothing() noexcept
{
    detector.levelAverageMs = attackMs * 0.5 + 6.0;
    detector.levelAverageCoef = detector.coefficientFor (detector.levelAverageMs);
}

void DynamicsEngine::updateKeyFilter() noexcept
{
    updateKeyFilterSections (keyFilterSections, keyHPSlopeMode, keyHPFrequencyHz, internalRate);
}

void DynamicsEngine::setThreshold (double db) noexcept
{
    thresholdDb = db;
    updateGainComputer();
}

void DynamicsEngine::setPeakCrest (double db) noexcept
{
    detector.crestDb = db;
}

void DynamicsEngine::setSoftKnee (double db) noexcept
{
    kneeDb = db;
    updateGainComputer();
}

void DynamicsEngine::setRatioFactor (double factor) noexcept
{
    ratioFactor = factor;
    updateGainComputer();
}

void DynamicsEngine::setAttack (double ms) noexcept
{
    attackMs = ms;
    detector.setAttack (ms);
    updateSmoothing();
}

void DynamicsEngine::setReleasePeak (double ms) noexcept
{
    releasePeakMs = ms;
    detector.setReleasePeak (ms);
    updateSmoothing();
}

void DynamicsEngine::setReleaseRMS (double ms) noexcept
{
    releaseRMSMs = ms;
    detector.setReleaseRMS (ms);
}

void DynamicsEngine::setMakeupGain (double gain) noexcept          { makeupGain = gain; }
void DynamicsEngine::setDryMixGain (double gain) noexcept          { dryMixGain = gain; }
void DynamicsEngine::setOutputGain (double gain) noexcept          { outputGain = gain; }
void DynamicsEngine::setStereoDiffAmount (double amount) noexcept  { stereoDiffAmount = amount; }
void DynamicsEngine::setDelta (bool on) noexcept                   { deltaFlag = on; }
void DynamicsEngine::setBypass (bool on) noexcept                  { bypassFlag = on; }

void DynamicsEngine::setKeyHPFrequency (double hz) noexcept
{
    keyHPFrequencyHz = hz;
    updateKeyFilter();
}

void DynamicsEngine::setKeyHPSlope (float normalisedValue) noexcept
{
    keyHPSlopeMode = keyHPSlopeModeFor (normalisedValue);
    updateKeyFilter();
}

void DynamicsEngine::setPreciseMode (bool precise) noexcept
{
    // Switches the detection method without resetting any state; the new
    // detector rate recomputes every coefficient (the second RMS release
    // becomes 3x the release time again).
    preciseMode = precise ? 1 : 0;
    detector.setSampleRate (detectorRate());
}

void DynamicsEngine::setPeakFollowsRatio (bool follows) noexcept
{
    peakFollowsRatio = follows;
    updateGainComputer();
}

void DynamicsEngine::processKeyAndGain (double& left, double& right, double* gainOut, double noise) noexcept
{
    double keyA, keyB;
    keysOf (left, right, noise, keyA, keyB);

    if (preciseMode != 0)
        detector.process4x (gainOut, keyA, keyB, noise);
    else
        detector.process2x (gainOut, keyA, keyB, noise);

    alignAndFormDelta (*gainOut, left, right);
}

void DynamicsEngine::processSample (double& left, double& right, double* gainOut,
                                    double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    const double noise = nextNoise();

    double deltaLeft = left, deltaRight = right;
    processKeyAndGain (deltaLeft, deltaRight, gainOut, noise);

    // The same ring is exchanged a second time with the same input, so both
    // reads come back after 8 host samples rather than 16.
    alignDelay.process (left, right);

    left = mix (left, deltaLeft);
    right = mix (right, deltaRight);
    *peakGainDbOut = detector.peakGainDb;
    *rmsGainDbOut = detector.rmsGainDb;
}

void DynamicsEngine::processSampleOversampled (double& left, double& right, double* gainOut,
                                               double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    const double noise = nextNoise();

    double l0, l1, r0, r1;
    upsamplers[0].upsample (left, &l0, &l1);
    upsamplers[1].upsample (right, &r0, &r1);

    processKeyAndGain (l0, r0, gainOut, noise);
    processKeyAndGain (l1, r1, gainOut, noise);

    double deltaLeft, deltaRight;
    downsamplers[0].downsample (l0, l1, &deltaLeft);
    downsamplers[1].downsample (r0, r1, &deltaRight);

    dryDelay.process (left, right);

    left = mix (left, deltaLeft);
    right = mix (right, deltaRight);
    *peakGainDbOut = detector.peakGainDb;
    *rmsGainDbOut = detector.rmsGainDb;
}

void DynamicsEngine::processKeyAndGain (double& x, double* gainOut, double noise) noexcept
{
    const double filtered = keyOf (x, noise);

    if (preciseMode != 0)
        detector.process4x (gainOut, filtered, noise);
    else
        detector.process2x (gainOut, filtered, noise);

    alignAndFormDelta (*gainOut, x);
}

void DynamicsEngine::processSample (double& x, double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    const double noise = nextNoise();

    double delta = x;
    processKeyAndGain (delta, gainOut, noise);

    double unusedRight = 0.0;
    alignDelay.process (x, unusedRight);

    x = mix (x, delta);
    *peakGainDbOut = detector.peakGainDb;
    *rmsGainDbOut = detector.rmsGainDb;
}

void DynamicsEngine::processSampleOversampled (double& x, double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    const double noise = nextNoise();

    double s0, s1;
    upsamplers[0].upsample (x, &s0, &s1);

    processKeyAndGain (s0, gainOut, noise);
    processKeyAndGain (s1, gainOut, noise);

    double delta;
    downsamplers[0].downsample (s0, s1, &delta);

    double unusedRight = 0.0;
    dryDelay.process (x, unusedRight);

    x = mix (x, delta);
    *peakGainDbOut = detector.peakGainDb;
    *rmsGainDbOut = detector.rmsGainDb;
}

} // namespace vantreel
