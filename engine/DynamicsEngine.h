#pragma once

#include "AlignedAllocation.h"

#include "DelayLine.h"
#include "DetectorCore.h"
#include "HalfbandResampler.h"
#include "KeyFilter.h"

namespace vantreel
{

// The compressor, one sample frame at a time. The owner writes the settings
// below in physical units and calls the matching update operation; the engine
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

    void setAttack (double ms) noexcept;
    void setReleasePeak (double ms) noexcept;
    void setReleaseRMS (double ms) noexcept;
    void setKeyHPSlope (float normalisedValue) noexcept;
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

    void initNoiseTable() noexcept;
    double nextNoise() noexcept;
    double mix (double dry, double delta) const noexcept;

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

} // namespace vantreel
