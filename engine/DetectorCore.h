#pragma once

#include "AlignedAllocation.h"
#include "ForceInline.h"
#include "FirDecimator.h"
#include "FirInterpolator.h"
#include "SimdDot.h"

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

    // The three parts of process2x / process4x, for callers that run other
    // work between them: up-sampling a key sample to Factor sub-samples, the
    // gain of one sub-sample, and decimating Factor sub-sample gains.
    template <int Factor> void interpolateKeys (double keyA, double keyB, double* subKeysA, double* subKeysB) noexcept;
    template <int Factor> void interpolateKey (double key, double* subKeys) noexcept;
    template <int Factor, class Kernels = simd::RunTimeKernels> void decimateGains (const double* subGains, double* gainOut) noexcept;

    static double levelOf (double keyA, double keyB) noexcept
    {
        // The larger signed key, not the larger magnitude: with keyA = mid - side
        // and keyB = mid + side this is mid + |side|.
        return keyB > keyA ? keyB : keyA;
    }

    // The values one sub-sample's gain hands to the next. A caller running many
    // steps in a row keeps them in a local GainChain, which the compiler can
    // hold in registers; the members below stay the detector's own state.
    struct GainChain
    {
        double lastGain, levelAverager, peakEnvelopeDb, rmsEnvelope1Db, rmsEnvelope2Db, peakGainDb, rmsGainDb;
    };

    GainChain getGainChain() const noexcept
    {
        return { lastGain, levelAverager, peakEnvelopeDb, rmsEnvelope1Db, rmsEnvelope2Db, peakGainDb, rmsGainDb };
    }

    void setGainChain (const GainChain& c) noexcept
    {
        lastGain = c.lastGain;
        levelAverager = c.levelAverager;
        peakEnvelopeDb = c.peakEnvelopeDb;
        rmsEnvelope1Db = c.rmsEnvelope1Db;
        rmsEnvelope2Db = c.rmsEnvelope2Db;
        peakGainDb = c.peakGainDb;
        rmsGainDb = c.rmsGainDb;
    }

    // computeGain on the state in chain (this detector itself or a GainChain)
    // with this detector's settings, and its two halves: the level in dB the
    // detector hears (up to the logarithm), then the smoothing and the gain
    // (up to the exponential). A caller may run other work between them.
    template <class Chain>
    void computeGainIn (Chain& chain, double* gainOut, double level, double noise) const noexcept;
    template <class Chain>
    double heardLevelDbIn (const Chain& chain, double level) const noexcept;
    template <class Chain>
    void smoothAndGainIn (Chain& chain, double* gainOut, double levelDb, double noise) const noexcept;
    template <class Chain>
    double smoothedGainDbIn (Chain& chain, double levelDb, double noise) const noexcept;
    template <class Chain>
    static void linearGainIn (Chain& chain, double* gainOut, double gainDb) noexcept;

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

// a > b ? ifGreater : otherwise, without a branch. The outcomes in the gain
// chain follow the signal and are hard to predict, and a mispredicted branch
// there throws away the independent work the processor has started around it.
VANTREEL_FORCE_INLINE double selectIfGreater (double a, double b, double ifGreater, double otherwise) noexcept
{
   #if VANTREEL_HAS_SSE2
    const __m128d greater = _mm_cmpgt_sd (_mm_set_sd (a), _mm_set_sd (b));
    return _mm_cvtsd_f64 (_mm_or_pd (_mm_and_pd (greater, _mm_set_sd (ifGreater)),
                                     _mm_andnot_pd (greater, _mm_set_sd (otherwise))));
   #else
    return a > b ? ifGreater : otherwise;
   #endif
}

// Soft-knee curve of an overshoot x (dB) with half-width K: 0 below -K, the
// quadratic (x + K)^2 / 4K inside, x above. K = 0 is a hard knee.
VANTREEL_FORCE_INLINE double kneeCurve (double x, double k) noexcept
{
    if (x < -k)
        return 0.0;

    if (x < k)
        return (x * x) / (k * 4.0) + x * 0.5 + k * 0.25;

    return x;
}

// Inline, like every step of the serial chain: each sub-sample's gain waits
// for the previous one, so nothing of a step may go through memory or a call.
VANTREEL_FORCE_INLINE void DetectorCore::computeGain (double* gainOut, double keyA, double keyB, double noise) noexcept
{
    computeGainIn (*this, gainOut, levelOf (keyA, keyB), noise);
}

VANTREEL_FORCE_INLINE void DetectorCore::computeGain (double* gainOut, double level, double noise) noexcept
{
    computeGainIn (*this, gainOut, level, noise);
}

template <class Chain>
VANTREEL_FORCE_INLINE void DetectorCore::computeGainIn (Chain& c, double* gainOut, double level, double noise) const noexcept
{
    smoothAndGainIn (c, gainOut, heardLevelDbIn (c, level), noise);
}

template <class Chain>
VANTREEL_FORCE_INLINE double DetectorCore::heardLevelDbIn (const Chain& c, double level) const noexcept
{
    const double det = level * c.lastGain * 0.5 + level * 0.5;
    double magnitude = std::fabs (det);

    if (magnitude < 1e-7)
        magnitude = 1e-7;

    return std::log (magnitude) * 8.685889638065037;
}

template <class Chain>
VANTREEL_FORCE_INLINE void DetectorCore::smoothAndGainIn (Chain& c, double* gainOut, double levelDb, double noise) const noexcept
{
    linearGainIn (c, gainOut, smoothedGainDbIn (c, levelDb, noise));
}

template <class Chain>
VANTREEL_FORCE_INLINE double DetectorCore::smoothedGainDbIn (Chain& c, double levelDb, double noise) const noexcept
{
    // The members' names bound to the chain's values, so the steps below read
    // the same whichever state they update.
    double& levelAverager = c.levelAverager;
    double& peakEnvelopeDb = c.peakEnvelopeDb;
    double& rmsEnvelope1Db = c.rmsEnvelope1Db;
    double& rmsEnvelope2Db = c.rmsEnvelope2Db;
    double& peakGainDb = c.peakGainDb;
    double& rmsGainDb = c.rmsGainDb;

    levelAverager = (levelAverager - 2.0 * levelDb) * levelAverageCoef + 2.0 * levelDb;
    const double averageDb = levelAverager * 0.5;

    const double k = kneeHalfWidthDb;

    const double peakTarget = kneeCurve (levelDb - crestDb - kneeStartDb - k, k) * peakSlope + noise;
    const double peakCoef = selectIfGreater (peakTarget, peakEnvelopeDb, peakReleaseCoef, peakAttackCoef);
    peakEnvelopeDb = (peakEnvelopeDb - peakTarget) * peakCoef + peakTarget;

    // The first smoother's attack/release decision steers the second.
    const double rmsTarget = kneeCurve (averageDb - kneeStartDb - k, k) * rmsSlope + noise;
    const double rms1Coef = selectIfGreater (rmsTarget, rmsEnvelope1Db, rms1ReleaseCoef, rms1AttackCoef);
    const double rms2Coef = selectIfGreater (rmsTarget, rmsEnvelope1Db, rms2ReleaseCoef, rms2AttackCoef);
    rmsEnvelope1Db = (rmsEnvelope1Db - rmsTarget) * rms1Coef + rmsTarget;
    rmsEnvelope2Db = (rmsEnvelope2Db - rmsTarget) * rms2Coef + rmsTarget;

    rmsGainDb = rmsEnvelope1Db < rmsEnvelope2Db ? rmsEnvelope1Db : rmsEnvelope2Db;
    peakGainDb = peakEnvelopeDb;

    return peakGainDb < rmsGainDb ? peakGainDb : rmsGainDb;
}

template <class Chain>
VANTREEL_FORCE_INLINE void DetectorCore::linearGainIn (Chain& c, double* gainOut, double gainDb) noexcept
{
    const double gain = std::exp (gainDb * 0.11512925464970228);
    c.lastGain = gain;
    *gainOut = gain;
}

template <int Factor>
VANTREEL_FORCE_INLINE void DetectorCore::interpolateKeys (double keyA, double keyB, double* a, double* b) noexcept
{
    if constexpr (Factor == 2)
        interpolator2x.interpolate (keyA, keyB, &a[0], &a[1], &b[0], &b[1]);
    else
        interpolator4x.interpolate (keyA, keyB, &a[0], &a[1], &a[2], &a[3], &b[0], &b[1], &b[2], &b[3]);
}

template <int Factor>
VANTREEL_FORCE_INLINE void DetectorCore::interpolateKey (double key, double* k) noexcept
{
    if constexpr (Factor == 2)
        interpolator2x.interpolate (key, &k[0], &k[1]);
    else
        interpolator4x.interpolate (key, &k[0], &k[1], &k[2], &k[3]);
}

template <int Factor, class Kernels>
VANTREEL_FORCE_INLINE void DetectorCore::decimateGains (const double* g, double* gainOut) noexcept
{
    if constexpr (Factor == 2)
        decimator2.decimate2<Kernels> (g[0], g[1], gainOut);
    else
        decimator4.decimate4<Kernels> (g[0], g[1], g[2], g[3], gainOut);
}

} // namespace vantreel
