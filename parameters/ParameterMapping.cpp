#include "ParameterMapping.h"

#include "ParameterIndex.h"
#include "ParameterRanges.h"

#include <cmath>

namespace vantreel
{

namespace
{
    double cubed (float v) noexcept
    {
        const double d = v;
        return d * d * d;
    }

    // (1 - 2v)^2 of the lower makeup branch, in single precision.
    float makeupLowerSquare (float v) noexcept
    {
        const float a = 1.0f - 2.0f * v;
        return a * a;
    }
}

float mapLogRange (float v, float lo, float hi) noexcept
{
    const float a = std::log (lo);
    const float b = std::log (hi);
    float f = std::exp ((b - a) * (v + 0.000001f) + a);

    if (f < lo) f = lo;
    if (f > hi) f = hi;
    return f;
}

double thresholdDbFor (float v) noexcept   { return (double) v * thresholdFullScaleDb; }
double crestDbFor (float v) noexcept       { return (double) v * peakCrestFullScaleDb; }
double kneeDbFor (float v) noexcept        { return (double) v * softKneeFullScaleDb; }
double ratioFactorFor (float v) noexcept   { return 1.0 - (double) v; }
double attackMsFor (float v) noexcept      { return cubed (v) * attackSpanMs + attackMinMs; }
double releaseMsFor (float v) noexcept     { return cubed (v) * releaseSpanMs + releaseMinMs; }

double makeupGainFor (float v) noexcept
{
    double db;

    if (v < 0.5f)
    {
        // The square is taken in float, then widened.
        db = makeupLowerFullScaleDb * (double) makeupLowerSquare (v);
    }
    else
    {
        db = (double) v * makeupUpperSpanDb - makeupUpperOffsetDb;
    }

    return std::exp (db * dbToGainFactor);
}

double dryMixGainFor (float v) noexcept
{
    // Single precision throughout, like the meter's dB conversion.
    if (v > 0.0f)
        return (double) std::exp (dryMixDbFloat (v) * dbToGainFactorFloat);

    return 0.0;
}

double keyHPFrequencyHzFor (float v) noexcept  { return (double) mapLogRange (v, keyHPMinHz, keyHPMaxHz); }
double outputGainFor (float v) noexcept        { return std::exp (((double) v * outGainSpanDb - outGainOffsetDb) * dbToGainFactor); }

float thresholdDbFloat (float v) noexcept { return v * (float) thresholdFullScaleDb; }
float crestDbFloat (float v) noexcept     { return v * (float) peakCrestFullScaleDb; }
float kneeDbFloat (float v) noexcept      { return v * (float) softKneeFullScaleDb; }
float outGainDbFloat (float v) noexcept   { return v * (float) outGainSpanDb - (float) outGainOffsetDb; }

float makeupDbFloat (float v) noexcept
{
    if (v < 0.5f)
        return makeupLowerSquare (v) * (float) makeupLowerFullScaleDb;

    return v * (float) makeupUpperSpanDb - (float) makeupUpperOffsetDb;
}

float dryMixDbFloat (float v) noexcept
{
    constexpr auto spanDb = (float) dryMixSpanDb;
    return v * spanDb - spanDb;
}

KeyHPSlope keyHPSlopeNamedBy (double v) noexcept
{
    for (int slope = 0; slope < numKeyHPSlopes; ++slope)
        if (v == (double) keyHPSlopeValues[slope])
            return (KeyHPSlope) slope;

    return numKeyHPSlopes;
}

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
        case peakRatioParam:       engine.setPeakFollowsRatio (v >= 0.5f); break;
        // Precise below the middle; exactly 0.5 stays precise.
        case qualityParam:         engine.setPreciseMode (! (v > 0.5f)); break;
        default:                   break;
    }
}

} // namespace vantreel
