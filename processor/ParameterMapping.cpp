/*
 * Turns normalised 0..1 parameter values into the engine's physical units and passes them on. Each
 * ...For function is a pure curve: linear dB ranges, cubed times that give fine steps at the low
 * end, and a log range for the key filter. applyParameterToEngine picks the curve by index and
 * calls the matching setter; other indexes are ignored.
 */
#include "ParameterMapping.h"

#include "ParameterIndex.h"
#include "ParameterText.h"

#include <cmath>

namespace vantreel
{

namespace
{
    // ln(10)/20, so exp(dB * factor) equals 10^(dB/20), the linear gain of a dB value.
    constexpr double dbToGainFactor = 0.11512925464970228;

    double cubed (float v) noexcept
    {
        const double d = v;
        return d * d * d;
    }
}

double thresholdDbFor (float v) noexcept   { return (double) v * -60.0; }
double crestDbFor (float v) noexcept       { return (double) v * 12.0; }
double kneeDbFor (float v) noexcept        { return (double) v * 20.0; }
double ratioFactorFor (float v) noexcept   { return 1.0 - (double) v; }
// v = 0 gives 0.01 ms, v = 1 gives 500 ms, and v = 0.5 gives 0.125 * 499.99 + 0.01, about 62.5 ms.
double attackMsFor (float v) noexcept      { return cubed (v) * 499.99 + 0.01; }
double releaseMsFor (float v) noexcept     { return cubed (v) * 1995.0 + 5.0; }

double makeupGainFor (float v) noexcept
{
    double db;

    // Both halves meet at 0 dB in the middle. The lower half is a parabola: v = 0 gives -60 dB and
    // v = 0.25 gives -15 dB. The upper half is a line up to +18 dB at v = 1.
    if (v < 0.5f)
    {
        // The square is taken in float, then widened.
        const float a = 1.0f - 2.0f * v;
        const float squared = a * a;
        db = -60.0 * (double) squared;
    }
    else
    {
        db = (double) v * 36.0 - 18.0;
    }

    return std::exp (db * dbToGainFactor);
}

double dryMixGainFor (float v) noexcept
{
    // Single precision throughout, like the meter's dB conversion.
    if (v > 0.0f)
        return (double) std::exp ((v * 60.0f - 60.0f) * 0.115129255f);

    // Zero or less mutes the dry signal, rather than giving the -60 dB the formula would give at
    // 0.
    return 0.0;
}

double keyHPFrequencyHzFor (float v) noexcept  { return (double) mapLogRange (v, 30.0f, 400.0f); }
// -12 dB at 0, unity gain at 0.5, +12 dB at 1.
double outputGainFor (float v) noexcept        { return std::exp (((double) v * 24.0 - 12.0) * dbToGainFactor); }

void applyParameterToEngine (DynamicsEngine& engine, int index, float v) noexcept
{
    switch (index)
    {
        case thresholdParam:       engine.setThreshold (thresholdDbFor (v)); break;
        case peakCrestParam:       engine.setPeakCrest (crestDbFor (v)); break;
        case softKneeParam:        engine.setSoftKnee (kneeDbFor (v)); break;
        case ratioParam:           engine.setRatioFactor (ratioFactorFor (v)); break;
        case attackParam:          engine.setAttack (attackMsFor (v)); break;
        case releasePeakParam:     engine.setReleasePeak (releaseMsFor (v)); break;
        case releaseRMSParam:      engine.setReleaseRMS (releaseMsFor (v)); break;
        case makeupParam:          engine.setMakeupGain (makeupGainFor (v)); break;
        case dryMixParam:          engine.setDryMixGain (dryMixGainFor (v)); break;
        case keyHPFrequencyParam:  engine.setKeyHPFrequency (keyHPFrequencyHzFor (v)); break;
        case outGainParam:         engine.setOutputGain (outputGainFor (v)); break;
        case keyStereoDiffParam:   engine.setStereoDiffAmount ((double) v); break;
        case keyHPSlopeParam:      engine.setKeyHPSlope (v); break;
        case deltaParam:           engine.setDelta (v > 0.5f); break;
        case bypassParam:          engine.setBypass (v > 0.5f); break;
        // Unlike delta and bypass, this switch is already on at exactly 0.5.
        case peakRatioParam:       engine.setPeakFollowsRatio (v >= 0.5f); break;
        // Precise below the middle; exactly 0.5 stays precise.
        case qualityParam:         engine.setPreciseMode (! (v > 0.5f)); break;
        default:                   break;
    }
}

} // namespace vantreel
