#include "ParameterMapping.h"

#include "ParameterIndex.h"
#include "ParameterText.h"

#include <cmath>

namespace vantreel
{

namespace
{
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
double attackMsFor (float v) noexcept      { return cubed (v) * 499.99 + 0.01; }
double releaseMsFor (float v) noexcept     { return cubed (v) * 1995.0 + 5.0; }

double makeupGainFor (float v) noexcept
{
    double db;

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

    return 0.0;
}

double keyHPFrequencyHzFor (float v) noexcept  { return (double) mapLogRange (v, 30.0f, 400.0f); }
double outputGainFor (float v) noexcept        { return std::exp (((double) v * 24.0 - 12.0) * dbToGainFactor); }

void applyParameterToEngine (DynamicsEngine& engine, int index, float v) noexcept
{
    auto& detector = engine.detector;

    switch (index)
    {
        case thresholdParam:
            engine.thresholdDb = thresholdDbFor (v);
            engine.updateGainComputer();
            break;

        case peakCrestParam:
            detector.crestDb = crestDbFor (v);
            break;

        case softKneeParam:
            engine.kneeDb = kneeDbFor (v);
            engine.updateGainComputer();
            break;

        case ratioParam:
            engine.ratioFactor = ratioFactorFor (v);
            engine.updateGainComputer();
            break;

        case attackParam:
            engine.attackMs = attackMsFor (v);
            detector.setAttack (engine.attackMs);
            engine.updateSmoothing();
            break;

        case releasePeakParam:
            engine.releasePeakMs = releaseMsFor (v);
            detector.setReleasePeak (engine.releasePeakMs);
            break;

        case releaseRMSParam:
            engine.releaseRMSMs = releaseMsFor (v);
            detector.setReleaseRMS (engine.releaseRMSMs);
            break;

        case makeupParam:
            engine.makeupGain = makeupGainFor (v);
            break;

        case dryMixParam:
            engine.dryMixGain = dryMixGainFor (v);
            break;

        case keyHPFrequencyParam:
            engine.keyHPFrequencyHz = keyHPFrequencyHzFor (v);
            engine.updateKeyFilter();
            break;

        case outGainParam:
            engine.outputGain = outputGainFor (v);
            break;

        case keyStereoDiffParam:
            engine.stereoDiffAmount = (double) v;
            break;

        case keyHPSlopeParam:
            engine.keyHPSlopeMode = keyHPSlopeModeFor (v);
            engine.updateKeyFilter();
            break;

        case deltaParam:
            engine.deltaFlag = v > 0.5f;
            break;

        case bypassParam:
            engine.bypassFlag = v > 0.5f;
            break;

        case peakRatioParam:
            engine.peakFollowsRatio = v >= 0.5f;
            engine.updateGainComputer();
            break;

        case qualityParam:
        {
            // Recomputes every detector coefficient at the new rate, which
            // also resets the second RMS release to 3x the release time.
            const bool precise = ! (v > 0.5f);
            engine.preciseMode = precise ? 1 : 0;
            detector.setSampleRate (precise ? engine.internalRate * 2.0 : engine.internalRate);
            break;
        }

        default:
            break;
    }
}

} // namespace vantreel
