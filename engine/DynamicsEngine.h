// The engine's contract, for whoever changes it.
//
// - The block operations give the frame operations' results bit for bit:
//   the same samples as one frame call per sample on the widened values, and
//   the same gain and meters at every block's end. Both run the same steps
//   (DynamicsEngineSteps.h); a block only runs them in another order
//   (FrameSchedule.h), one in which every object still sees its own
//   operations in frame order.
// - Every kernel set of the dot products (portable, SSE2, AVX, AVX-512) gives
//   the same bits: each kernel keeps one accumulation order (SimdDot.h) and
//   nothing is contracted into fused multiply-adds (CMakeLists.txt).
// - The tests that pin it, on every kernel set the machine has:
//   GoldenOutput.EveryConfigurationHashesAsRecorded (the frame operations'
//   output, gains and meters, hashed per configuration and per segment of
//   the test signal), GoldenOutput.BlocksGiveTheFrameOperationsResults
//   (blocks of many sizes against frames, to the bit, naming the first
//   frame and output that differ), SimdDot.* (the kernels against the
//   portable forms) and FrameSchedule.* (the orders the schedules run in).
//
// To change what the engine does on purpose, in this order: change the step
// the frame operations run (a new step goes into the key path or output path
// list of its frame, DynamicsEngineSteps.h, which both orders read); then the
// block schedule, where the change makes one object serve two stages (the
// key path, the detector's chain, the output path: each object belongs to
// one), until the blocks test passes again; then re-record the golden
// hashes, which the failing test prints in the table's form, and give the
// reason the output changed in the commit message.
#pragma once

#include "AlignedAllocation.h"
#include "ForceInline.h"
#include "DelayLine.h"
#include "DetectorCore.h"
#include "HalfbandResampler.h"
#include "KeyFilter.h"
#include "SimdDot.h"

namespace vantreel
{

// The compressor, one sample frame at a time. The owner gives the settings in
// physical units through the setters, which run the matching update; the engine
// itself is single-threaded: settings change between frames, on the thread
// that runs the frames (the processor hands host changes over to it).
//
// Host rates below 88200 Hz take processSampleOversampled (2x audio path,
// 184 samples of latency); at or above, processSample (8 samples).
// Both builds share the class: the two-channel frame operations serve the
// stereo plug-in, their one-channel overloads the mono plug-in.
class DynamicsEngine : public AlignedAllocation<DynamicsEngine>
{
public:
    static constexpr int oversampledLatency = 184;
    static constexpr int plainLatency = 8;
    static constexpr double oversampledPathLimitHz = 88200.0;

    // Allocates the delay lines; everything else is held in place.
    DynamicsEngine();

    void reset() noexcept;
    void setSampleRate (double hostRate) noexcept;

    void updateGainComputer() noexcept;
    void updateSmoothing() noexcept;
    void updateKeyFilter() noexcept;

    // The settings, in physical units: each setter stores its value and runs
    // the update operation that depends on it. The processor applies every
    // parameter through these, so the order in which they are called matters
    // only where the detector's coefficients say so (the second RMS release
    // is 4x the release time after setReleaseRMS, 3x after setPreciseMode or
    // setSampleRate).
    void setThreshold (double db) noexcept;
    void setPeakCrest (double db) noexcept;
    void setSoftKnee (double db) noexcept;
    void setRatioFactor (double factor) noexcept;
    void setAttack (double ms) noexcept;
    void setReleasePeak (double ms) noexcept;
    void setReleaseRMS (double ms) noexcept;
    void setMakeupGain (double gain) noexcept;
    void setDryMixGain (double gain) noexcept;
    void setKeyHPFrequency (double hz) noexcept;
    void setOutputGain (double gain) noexcept;
    void setStereoDiffAmount (double amount) noexcept;
    void setKeyHPSlope (float normalisedValue) noexcept;
    void setDelta (bool on) noexcept;
    void setBypass (bool on) noexcept;
    void setPeakFollowsRatio (bool follows) noexcept;
    void setPreciseMode (bool precise) noexcept;

    // Stereo frames.
    void processSample (double& left, double& right, double* gainOut,
                        double* peakGainDbOut, double* rmsGainDbOut) noexcept;
    void processSampleOversampled (double& left, double& right, double* gainOut,
                                   double* peakGainDbOut, double* rmsGainDbOut) noexcept;
    void processKeyAndGain (double& left, double& right, double* gainOut, double noise) noexcept;

    // Mono frames: the sample is its own key.
    void processSample (double& x, double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept;
    void processSampleOversampled (double& x, double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept;
    void processKeyAndGain (double& x, double* gainOut, double noise) noexcept;

    // Whole blocks of frames, in place on the host's single-precision buffers:
    // the same samples as one frame call per sample on the widened values, and
    // gainOut and the meters as the block's last frame leaves them (untouched
    // for an empty block). The work of neighbouring frames overlaps (see
    // DynamicsEngineBlock.cpp), so settings must not change within a block.
    void processBlock (float* left, float* right, int numFrames,
                       double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept;
    void processBlockOversampled (float* left, float* right, int numFrames,
                                  double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept;
    void processBlock (float* samples, int numFrames, double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept;
    void processBlockOversampled (float* samples, int numFrames,
                                  double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept;

    static int latencyForRate (double hostRate) noexcept
    {
        return hostRate < oversampledPathLimitHz ? oversampledLatency : plainLatency;
    }

    const double* getHalfbandCoefficients() const noexcept { return halfbandCoefficients.values; }
    const double* getNoiseTable() const noexcept { return noiseTable; }

    DetectorCore detector;
    KeyFilterSection keyFilterSections[numKeyFilterSections];

    double internalRate = 88200.0;
    int preciseMode = 0;
    bool deltaFlag = false;
    bool bypassFlag = false;
    bool peakFollowsRatio = false;
    int keyHPSlopeMode = 0;
    double keyHPFrequencyHz = 30.0;
    double thresholdDb = 0.0;
    double ratioFactor = 1.0;
    double kneeDb = 0.0;
    double makeupGain = 1.0;
    double dryMixGain = 1.0;
    double attackMs = 10.0;
    double releasePeakMs = 100.0;
    double releaseRMSMs = 300.0;
    double stereoDiffAmount = 0.0;
    double outputGain = 0.0;

private:
    static constexpr int numNoiseValues = 256;

    // Filled on construction, before the resamplers that copy from it.
    struct HalfbandCoefficients
    {
        HalfbandCoefficients() noexcept { designHalfbandPrototype (values); }
        alignas (16) double values[HalfbandResampler::tableSize];
    };

    // The detector's rate: the internal rate, doubled for 4x detection.
    double detectorRate() const noexcept;

    void initNoiseTable() noexcept;
    double nextNoise() noexcept;
    double mix (double dry, double delta) const noexcept;

    // The steps of a frame and the two orders they run in (DynamicsEngineSteps.h),
    // and the public operations' choice of steps by detection and kernel set.
    template <int numChannels, bool oversampled, int factor, class Kernels> struct FrameSteps;
    template <class Kind> struct Schedule;
    struct FrameOperations;
    struct BlockOperations;

    HalfbandCoefficients halfbandCoefficients;
    alignas (16) double noiseTable[numNoiseValues];
    int noiseIndex = 0;

    HalfbandResampler upsamplers[2] { HalfbandResampler (halfbandCoefficients.values),
                                      HalfbandResampler (halfbandCoefficients.values) };
    HalfbandResampler downsamplers[2] { HalfbandResampler (halfbandCoefficients.values),
                                        HalfbandResampler (halfbandCoefficients.values) };
    DelayLine dryDelay { oversampledLatency };
    DelayLine alignDelay { 16 };
};

// Inline: the frames' steps (DynamicsEngineSteps.h) are made of these.
VANTREEL_FORCE_INLINE double DynamicsEngine::nextNoise() noexcept
{
    noiseIndex = (noiseIndex + 1) % numNoiseValues;
    return noiseTable[noiseIndex];
}

VANTREEL_FORCE_INLINE double DynamicsEngine::mix (double dry, double delta) const noexcept
{
    if (bypassFlag)
        return dry;

    if (deltaFlag)
        return delta;

    // dry + delta is the compressed signal; the dry mix adds the untouched one.
    return ((dry + delta) * makeupGain + dryMixGain * dry) * outputGain;
}

} // namespace vantreel
