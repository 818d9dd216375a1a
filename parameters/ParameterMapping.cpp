/*
 * Turns normalized parameter values into the engine's units and hands them to the engine. Each
 * curve is one small template, used in float for the editor's display and in double for the
 * engine, so both follow the same formula. applyParameterToEngine widens the incoming float value
 * and picks the setter and curve by parameter index.
 */
#include "ParameterMapping.h"

#include "ParameterIndex.h"
#include "ParameterRanges.h"

#include <cmath>

namespace vantreel
{

// Each curve once, in the precision of its argument: float for the editor's
// transfer display, double for the engine and the display texts.
namespace
{
    template <typename T>
    T cubed (T v) noexcept
    {
        return v * v * v;
    }

    template <typename T>
    T levelDb (T v, double fullScaleDb) noexcept
    {
        return v * (T) fullScaleDb;
    }

    // (1 - 2v)^2 of the lower makeup branch.
    template <typename T>
    T makeupLowerSquare (T v) noexcept
    {
        const T a = (T) 1 - (T) 2 * v;
        return a * a;
    }

    // The lower branch's square in the precision of S, which the engine
    // keeps at float.
    template <typename T, typename S = T>
    T makeupDb (T v) noexcept
    {
        // The branches meet at 0.5, which takes the upper one; below it, v = 0.25 gives (1 -
        // 0.5)^2 = 0.25 of the lower full scale, and v = 0 gives all of it.
        if (v < (T) 0.5)
            return (T) makeupLowerSquare ((S) v) * (T) makeupLowerFullScaleDb;

        return v * (T) makeupUpperSpanDb - (T) makeupUpperOffsetDb;
    }

    template <typename T>
    T dryMixDb (T v) noexcept
    {
        constexpr auto spanDb = (T) dryMixSpanDb;
        // v = 1 gives 0 dB and v = 0 gives minus the span.
        return v * spanDb - spanDb;
    }

    template <typename T>
    T outGainDb (T v) noexcept
    {
        return v * (T) outGainSpanDb - (T) outGainOffsetDb;
    }
}

float mapLogRange (float v, float lo, float hi) noexcept
{
    const float a = std::log (lo);
    const float b = std::log (hi);
    // Interpolates linearly in the logarithm, so equal steps of v multiply the frequency by equal
    // factors; the small offset lifts v = 0 just above lo and pushes v = 1 just past hi, where the
    // clamp returns hi exactly.
    float f = std::exp ((b - a) * (v + 0.000001f) + a);

    if (f < lo) f = lo;
    if (f > hi) f = hi;
    return f;
}

double thresholdDbFor (double v) noexcept  { return levelDb (v, thresholdFullScaleDb); }
double crestDbFor (double v) noexcept      { return levelDb (v, peakCrestFullScaleDb); }
double kneeDbFor (double v) noexcept       { return levelDb (v, softKneeFullScaleDb); }
// Cubing gives the low end more of the control: v = 0.5 gives one eighth of the span above the
// minimum.
double attackMsFor (double v) noexcept     { return cubed (v) * attackSpanMs + attackMinMs; }
double releaseMsFor (double v) noexcept    { return cubed (v) * releaseSpanMs + releaseMinMs; }
double makeupDbFor (double v) noexcept     { return makeupDb (v); }
double dryMixDbFor (double v) noexcept     { return dryMixDb (v); }
double outGainDbFor (double v) noexcept    { return outGainDb (v); }

// ! (v > 0) rather than v <= 0, so that NaN turns the dry signal off too.
bool dryMixIsOff (double v) noexcept       { return ! (v > 0.0); }

// v = 0 gives factor 1 and v = 1 gives 0.
double ratioFactorFor (float v) noexcept   { return 1.0 - (double) v; }

double makeupGainFor (float v) noexcept
{
    // makeupDb<double, float> squares the lower branch in float, as the engine does, and the
    // conversion to gain then runs in double.
    return std::exp (makeupDb<double, float> (v) * dbToGainFactor);
}

// Off values return exactly 0 rather than the curve's lowest gain at minus the full span.
double dryMixGainFor (float v) noexcept
{
    // Single precision throughout, like the meter's dB conversion.
    if (dryMixIsOff (v))
        return 0.0;

    return (double) std::exp (dryMixDbFloat (v) * dbToGainFactorFloat);
}

double keyHPFrequencyHzFor (float v) noexcept  { return (double) mapLogRange (v, keyHPMinHz, keyHPMaxHz); }
double outputGainFor (float v) noexcept        { return std::exp (outGainDbFor (v) * dbToGainFactor); }

float thresholdDbFloat (float v) noexcept { return levelDb (v, thresholdFullScaleDb); }
float crestDbFloat (float v) noexcept     { return levelDb (v, peakCrestFullScaleDb); }
float kneeDbFloat (float v) noexcept      { return levelDb (v, softKneeFullScaleDb); }
float makeupDbFloat (float v) noexcept    { return makeupDb (v); }
float dryMixDbFloat (float v) noexcept    { return dryMixDb (v); }
float outGainDbFloat (float v) noexcept   { return outGainDb (v); }

KeyHPSlope keyHPSlopeNamedBy (double v) noexcept
{
    // Matches only by exact equality with the stored values, so a value between two steps names no
    // slope and gets numKeyHPSlopes.
    for (int slope = 0; slope < numKeyHPSlopes; ++slope)
        if (v == (double) keyHPSlopeValues[slope])
            return (KeyHPSlope) slope;

    return numKeyHPSlopes;
}

void applyParameterToEngine (DynamicsEngine& engine, int index, float v) noexcept
{
    // The float v widens exactly to double for the double curves. The switch thresholds differ:
    // Delta and Bypass need more than 0.5, while Peak Ratio turns on at 0.5 itself.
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
        // Meter Scale and any index outside 0 to 16 leave the engine unchanged.
        default:                   break;
    }
}

} // namespace vantreel
