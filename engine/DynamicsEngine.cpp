/*
 * Builds the engine, turns the physical settings into the detector's coefficients and knee values,
 * and sends every public frame operation to a schedule of frame steps chosen by channel count,
 * oversampling and detection factor. Each setter stores its value and runs the update that depends
 * on it. setSampleRate sets the internal rate first, since the detector rate, the key filter and
 * the level average all derive from it.
 */
#include "DynamicsEngine.h"
#include "DynamicsEngineSteps.h"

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

// Order matters here. updateGainComputer reads the default settings, crestDb 8 replaces the
// detector's 0, updateSmoothing turns attackMs 10 into an 11 ms level average, and the noise table
// is filled before reset restarts its index.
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
    // The seed is fixed, so the table comes out the same on every construction.
    std::uint32_t state = 1234;

    for (auto& value : noiseTable)
    {
        // A linear congruential step on 32 bits; the unsigned arithmetic wraps modulo 2^32.
        state = state * 214013u + 2531011u;
        // Takes bits 16 to 30 of the state, a value from 0 to 32767.
        const int r = (int) ((state >> 16) & 0x7fff);
        // r = 0 gives lo and r = 32767 gives hi, so every value lies in [lo, hi].
        value = r / 32767.0 * range + lo;
    }
}

// Clears every history and delay while keeping settings and coefficients. nextNoise advances
// before it reads, so the first value after a reset is entry 1.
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

// Rates below 70000 Hz are doubled: 44100 gives 88200, while 96000 stays 96000. The detector's
// rate must be set before updateSmoothing, because its coefficientFor reads that rate.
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

// kneeStartDb + kneeDb is the threshold, so the knee spans the threshold ± kneeDb. The peak slope
// is -1 unless it follows the ratio; otherwise a slope is ratioFactor - 1. For example, 0.25 gives
// -0.75, so 8 dB over becomes -6 dB.
void DynamicsEngine::updateGainComputer() noexcept
{
    detector.kneeStartDb = thresholdDb - kneeDb;
    detector.kneeHalfWidthDb = kneeDb;
    detector.peakSlope = (peakFollowsRatio ? ratioFactor : 0.0) - 1.0;
    detector.rmsSlope = ratioFactor - 1.0;
}

// attackMs 10 gives an 11 ms level average; the coefficient uses the detector's current rate.
void DynamicsEngine::updateSmoothing() noexcept
{
    detector.levelAverageMs = attackMs * 0.5 + 6.0;
    detector.levelAverageCoef = detector.coefficientFor (detector.levelAverageMs);
}

// The sections are designed at internalRate, so setSampleRate reruns this after changing the rate.
void DynamicsEngine::updateKeyFilter() noexcept
{
    updateKeyFilterSections (keyFilterSections, keyHPSlopeMode, keyHPFrequencyHz, internalRate);
}

void DynamicsEngine::setThreshold (double db) noexcept
{
    thresholdDb = db;
    updateGainComputer();
}

// No update is needed, because smoothedGainDbIn reads crestDb on every sub-sample.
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

// These are plain stores read while frames run, so no derived value needs updating.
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

// The frame operations: a frame's steps one after the other, with the
// dot products' kernel set chosen on every call.
struct DynamicsEngine::FrameOperations
{
    // preciseMode is read on every call, so a mode change takes effect at the next frame. The
    // meters are copied from the detector after the frame's steps have run.
    template <int numChannels, bool oversampled>
    static void frame (DynamicsEngine& e, FrameSamples<numChannels> io, double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
    {
        if (e.preciseMode != 0) Schedule<FrameSteps<numChannels, oversampled, 4, simd::RunTimeKernels>>::runFrame (e, io, gainOut);
        else                    Schedule<FrameSteps<numChannels, oversampled, 2, simd::RunTimeKernels>>::runFrame (e, io, gainOut);

        *peakGainDbOut = e.detector.peakGainDb;
        *rmsGainDbOut = e.detector.rmsGainDb;
    }

    // Always uses the non-oversampled steps, with the caller's noise value.
    template <int numChannels>
    static void keySample (DynamicsEngine& e, FrameSamples<numChannels> io, double* gainOut, double noise) noexcept
    {
        if (e.preciseMode != 0) Schedule<FrameSteps<numChannels, false, 4, simd::RunTimeKernels>>::runKeySample (e, io, gainOut, noise);
        else                    Schedule<FrameSteps<numChannels, false, 2, simd::RunTimeKernels>>::runKeySample (e, io, gainOut, noise);
    }
};

// The references are wrapped as pointers so that the frame writes its output back in place.
void DynamicsEngine::processSample (double& left, double& right, double* gainOut,
                                    double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    FrameOperations::frame<2, false> (*this, FrameSamples<2> { { &left, &right } }, gainOut, peakGainDbOut, rmsGainDbOut);
}

void DynamicsEngine::processSampleOversampled (double& left, double& right, double* gainOut,
                                               double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    FrameOperations::frame<2, true> (*this, FrameSamples<2> { { &left, &right } }, gainOut, peakGainDbOut, rmsGainDbOut);
}

void DynamicsEngine::processKeyAndGain (double& left, double& right, double* gainOut, double noise) noexcept
{
    FrameOperations::keySample<2> (*this, FrameSamples<2> { { &left, &right } }, gainOut, noise);
}

void DynamicsEngine::processSample (double& x, double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    FrameOperations::frame<1, false> (*this, FrameSamples<1> { { &x } }, gainOut, peakGainDbOut, rmsGainDbOut);
}

void DynamicsEngine::processSampleOversampled (double& x, double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    FrameOperations::frame<1, true> (*this, FrameSamples<1> { { &x } }, gainOut, peakGainDbOut, rmsGainDbOut);
}

void DynamicsEngine::processKeyAndGain (double& x, double* gainOut, double noise) noexcept
{
    FrameOperations::keySample<1> (*this, FrameSamples<1> { { &x } }, gainOut, noise);
}

} // namespace vantreel
