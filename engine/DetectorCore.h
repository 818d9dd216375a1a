#pragma once

#include "AlignedAllocation.h"

#include "FirDecimator.h"
#include "FirInterpolator.h"

namespace vantreel
{

// Half-feedback level detector and gain computer. Each key sample is
// up-sampled by 2 (Eco) or 4 (Precise), a gain is computed per sub-sample from
// the key scaled by the mean of 1 and the previous sub-sample's gain, and the
// sub-sample gains are decimated back to the key rate. Two paths, peak and
// RMS (two parallel smoothers), give gain changes in dB; the lowest wins.
//
// Settings are plain members written by the owner between calls; the owner
// also keeps this object on one thread at a time.
class DetectorCore : public AlignedAllocation<DetectorCore>
{
public:
    DetectorCore() noexcept;

    void reset() noexcept;

    void setSampleRate (double rate) noexcept;
    void setAttack (double ms) noexcept;
    void setReleasePeak (double ms) noexcept;
    void setReleaseRMS (double ms) noexcept;

    // One-pole coefficient for a time in ms at the current rate; 0 (instant)
    // for 0.01 ms and below.
    double coefficientFor (double ms) const noexcept;

    // Stereo key pair: the detector hears the larger signed key.
    void process2x (double* gainOut, double keyA, double keyB, double noise) noexcept;
    void process4x (double* gainOut, double keyA, double keyB, double noise) noexcept;
    void computeGain (double* gainOut, double keyA, double keyB, double noise) noexcept;

    // Single key (mono build).
    void process2x (double* gainOut, double key, double noise) noexcept;
    void process4x (double* gainOut, double key, double noise) noexcept;
    void computeGain (double* gainOut, double key, double noise) noexcept;

    double crestDb = 0.0;
    double rmsGainDb = 0.0;
    double peakGainDb = -60.0;
    double peakAttackCoef = 0.0;
    double rms1AttackCoef = 0.0;
    double peakReleaseCoef = 0.0;
    double rms2AttackCoef = 0.0;
    double rms1ReleaseCoef = 0.0;
    double rms2ReleaseCoef = 0.0;
    double levelAverageMs = 8.0;
    double levelAverageCoef = 0.0;
    double lastGain = 1.0;
    double levelAverager = -60.0;
    double attackMs = 0.0;
    double releasePeakMs = 0.0;
    double releaseRMSMs = 0.0;
    double kneeStartDb = 0.0;
    double peakSlope = 0.0;
    double rmsSlope = 0.0;
    double kneeHalfWidthDb = 0.0;
    double sampleRate = 44100.0;
    double peakEnvelopeDb = 0.0;
    double rmsEnvelope1Db = 0.0;
    double rmsEnvelope2Db = 0.0;

    static const double table2x[32];
    static const double table4x[64];

private:
    FirInterpolator2x interpolator2x { table2x };
    FirInterpolator4x interpolator4x { table4x };
    FirDecimator decimator2 { table2x, 32, 1.0 };
    FirDecimator decimator4 { table4x, 64, 1.0 };
};

// Soft-knee curve of an overshoot x (dB) with half-width K: 0 below -K, the
// quadratic (x + K)^2 / 4K inside, x above. K = 0 is a hard knee.
double kneeCurve (double overshootDb, double kneeHalfWidthDb) noexcept;

} // namespace vantreel
