#pragma once

#include "FirDecimator.h"
#include "FirInterpolator.h"

#include <cmath>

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
class DetectorCore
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
inline double kneeCurve (double x, double k) noexcept
{
    if (x < -k)
        return 0.0;

    if (x < k)
        return (x * x) / (k * 4.0) + x * 0.5 + k * 0.25;

    return x;
}

// Inline, like every step of the serial chain: each sub-sample's gain waits
// for the previous one, so nothing of a step may go through memory or a call.
inline void DetectorCore::computeGain (double* gainOut, double keyA, double keyB, double noise) noexcept
{
    // The larger signed key, not the larger magnitude: with keyA = mid - side
    // and keyB = mid + side this is mid + |side|.
    computeGain (gainOut, keyB > keyA ? keyB : keyA, noise);
}

inline void DetectorCore::computeGain (double* gainOut, double level, double noise) noexcept
{
    const double det = level * lastGain * 0.5 + level * 0.5;
    double magnitude = std::fabs (det);

    if (magnitude < 1e-7)
        magnitude = 1e-7;

    const double levelDb = std::log (magnitude) * 8.685889638065037;

    levelAverager = (levelAverager - 2.0 * levelDb) * levelAverageCoef + 2.0 * levelDb;
    const double averageDb = levelAverager * 0.5;

    const double k = kneeHalfWidthDb;

    const double peakTarget = kneeCurve (levelDb - crestDb - kneeStartDb - k, k) * peakSlope + noise;
    const double peakCoef = peakTarget > peakEnvelopeDb ? peakReleaseCoef : peakAttackCoef;
    peakEnvelopeDb = (peakEnvelopeDb - peakTarget) * peakCoef + peakTarget;

    // The first smoother's attack/release decision steers the second.
    const double rmsTarget = kneeCurve (averageDb - kneeStartDb - k, k) * rmsSlope + noise;

    if (rmsTarget > rmsEnvelope1Db)
    {
        rmsEnvelope1Db = (rmsEnvelope1Db - rmsTarget) * rms1ReleaseCoef + rmsTarget;
        rmsEnvelope2Db = (rmsEnvelope2Db - rmsTarget) * rms2ReleaseCoef + rmsTarget;
    }
    else
    {
        rmsEnvelope1Db = (rmsEnvelope1Db - rmsTarget) * rms1AttackCoef + rmsTarget;
        rmsEnvelope2Db = (rmsEnvelope2Db - rmsTarget) * rms2AttackCoef + rmsTarget;
    }

    rmsGainDb = rmsEnvelope1Db < rmsEnvelope2Db ? rmsEnvelope1Db : rmsEnvelope2Db;
    peakGainDb = peakEnvelopeDb;

    const double gainDb = peakGainDb < rmsGainDb ? peakGainDb : rmsGainDb;
    const double gain = std::exp (gainDb * 0.11512925464970228);
    lastGain = gain;
    *gainOut = gain;
}

} // namespace vantreel
