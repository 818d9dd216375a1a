/*
 * Pins how normalised 0..1 parameter values become engine settings through applyParameterToEngine,
 * and how the dB helpers in float (editor) and double (text) agree with what the engine gets. It
 * also checks mapLogRange's ends, the key high-pass slope selector's exact values and thresholds,
 * and the parameter names and counts. One DynamicsEngine is reused within a test, and each row
 * looks only at the member its own index sets.
 */
#include "ParameterIndex.h"
#include "ParameterMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantreel;

namespace
{
    // Plain dB-to-gain helpers used as references, e.g. gainOfDb (-15.0) is about 0.1778.
    double gainOfDb (double db) { return std::pow (10.0, db / 20.0); }
    double dbOfGain (double gain) { return 20.0 * std::log10 (gain); }
}

TEST (ParameterMapping, EngineSettingsFromNormalisedValues)
{
    DynamicsEngine engine;

    // A pointer to member lets one loop check any double field of the engine.
    struct Case { int index; float v; double DynamicsEngine::* member; double expected; };
    // Rows whose mapping must come out bit-exact, e.g. the ratio factor is 1 - v (0.25 gives
    // 0.75), and dry mix 0 gives gain 0, not the -60 dB level.
    const Case exact[] = {
        { thresholdParam, 1.0f, &DynamicsEngine::thresholdDb, -60.0 },
        { softKneeParam, 1.0f, &DynamicsEngine::kneeDb, 20.0 },
        { ratioParam, 0.0f, &DynamicsEngine::ratioFactor, 1.0 },
        { ratioParam, 0.25f, &DynamicsEngine::ratioFactor, 0.75 },
        { ratioParam, 0.75f, &DynamicsEngine::ratioFactor, 0.25 },
        { ratioParam, 1.0f, &DynamicsEngine::ratioFactor, 0.0 },
        { attackParam, 0.0f, &DynamicsEngine::attackMs, 0.01 },
        { attackParam, 1.0f, &DynamicsEngine::attackMs, 500.0 },
        { releasePeakParam, 1.0f, &DynamicsEngine::releasePeakMs, 2000.0 },
        { releaseRMSParam, 0.0f, &DynamicsEngine::releaseRMSMs, 5.0 },
        { makeupParam, 0.5f, &DynamicsEngine::makeupGain, 1.0 },          // exactly 0 dB
        { dryMixParam, 0.0f, &DynamicsEngine::dryMixGain, 0.0 },          // off, not -60 dB
        { dryMixParam, 1.0f, &DynamicsEngine::dryMixGain, 1.0 },
        { outGainParam, 0.5f, &DynamicsEngine::outputGain, 1.0 },
        { keyHPFrequencyParam, 1.0f, &DynamicsEngine::keyHPFrequencyHz, 400.0 },
        { keyHPFrequencyParam, 0.0f, &DynamicsEngine::keyHPFrequencyHz, (double) mapLogRange (0.0f, 30.0f, 400.0f) },
        { keyStereoDiffParam, 0.3f, &DynamicsEngine::stereoDiffAmount, (double) 0.3f },
    };

    for (const auto& c : exact)
    {
        applyParameterToEngine (engine, c.index, c.v);
        EXPECT_EQ (engine.*c.member, c.expected) << "index " << c.index << ", value " << c.v;
    }

    // Rows checked to a relative tolerance of 1e-5. Makeup runs -60 dB at 0, -15 dB at 0.25, 0 dB
    // at 0.5 and +18 dB at 1. Dry mix is linear in dB from -60 to 0, so 0.0005 gives -59.97. The
    // key HP frequency at 0.5 is the geometric mean of 30 and 400 Hz, about 109.5 Hz.
    const Case near[] = {
        { makeupParam, 0.0f, &DynamicsEngine::makeupGain, gainOfDb (-60.0) },     // the lower branch
        { makeupParam, 0.25f, &DynamicsEngine::makeupGain, gainOfDb (-15.0) },
        { makeupParam, 1.0f, &DynamicsEngine::makeupGain, gainOfDb (18.0) },
        { outGainParam, 0.0f, &DynamicsEngine::outputGain, gainOfDb (-12.0) },
        { dryMixParam, 0.0005f, &DynamicsEngine::dryMixGain, gainOfDb (-59.97) },
        { keyHPFrequencyParam, 0.5f, &DynamicsEngine::keyHPFrequencyHz, std::sqrt (30.0 * 400.0) },
    };

    for (const auto& c : near)
    {
        applyParameterToEngine (engine, c.index, c.v);
        EXPECT_NEAR (engine.*c.member, c.expected, c.expected * 1e-5) << "index " << c.index << ", value " << c.v;
    }

    applyParameterToEngine (engine, peakCrestParam, 1.0f);
    EXPECT_EQ (engine.detector.crestDb, 12.0);

    // The switch turns on at 0.5 inclusive.
    applyParameterToEngine (engine, peakRatioParam, 0.49f);
    EXPECT_FALSE (engine.peakFollowsRatio);
    applyParameterToEngine (engine, peakRatioParam, 0.5f);
    EXPECT_TRUE (engine.peakFollowsRatio);

    // Precise stays on at exactly 0.5, Delta and Bypass stay off there.
    applyParameterToEngine (engine, qualityParam, 0.5f);
    // The comparisons differ at 0.5: Quality counts 0.5 as precise, while Delta and Bypass need
    // more than 0.5 to switch on.
    EXPECT_EQ (engine.preciseMode, 1);
    applyParameterToEngine (engine, qualityParam, 0.51f);
    EXPECT_EQ (engine.preciseMode, 0);
    applyParameterToEngine (engine, deltaParam, 0.5f);
    applyParameterToEngine (engine, bypassParam, 0.5f);
    EXPECT_FALSE (engine.deltaFlag);
    EXPECT_FALSE (engine.bypassFlag);
}

// Indices the engine does not use are ignored. These are meterScaleParam, 18, 20 and 21 near the
// end of the table, plus a negative and a very large index.
TEST (ParameterMapping, IndicesBeyondTheEngineChangeNothing)
{
    DynamicsEngine engine;
    // Snapshots of a few fields; after the loop they must be unchanged.
    const double threshold = engine.thresholdDb, makeup = engine.makeupGain, out = engine.outputGain;
    const int slope = engine.keyHPSlopeMode;

    for (int index : { (int) meterScaleParam, 18, 20, 21, -1, 1 << 30 })
        applyParameterToEngine (engine, index, 0.9f);

    EXPECT_EQ (engine.thresholdDb, threshold);
    EXPECT_EQ (engine.makeupGain, makeup);
    EXPECT_EQ (engine.outputGain, out);
    EXPECT_EQ (engine.keyHPSlopeMode, slope);
}

// At 0 the result sits just above 30 (below 30.01), while -5 clamps to exactly 30 and 1 gives
// exactly 400.
TEST (ParameterMapping, MapLogRangeLiftsTheBottomAndClampsTheTop)
{
    EXPECT_GT (mapLogRange (0.0f, 30.0f, 400.0f), 30.0f);
    EXPECT_LT (mapLogRange (0.0f, 30.0f, 400.0f), 30.01f);
    EXPECT_EQ (mapLogRange (1.0f, 30.0f, 400.0f), 400.0f);
    EXPECT_EQ (mapLogRange (-5.0f, 30.0f, 400.0f), 30.0f);
    EXPECT_NEAR (mapLogRange (0.5f, 30.0f, 400.0f), std::sqrt (30.0 * 400.0), 0.01);
}

TEST (ParameterMapping, LevelsInEachPrecisionFollowTheEngine)
{
    // The editor's in single precision, the texts' in double.
    struct Case { float (*display) (float); double (*text) (double); double (*engine) (float); };
    // The engine column converts the engine's gains back to dB. The dry mix row uses -60 at 0,
    // where the gain is 0 and its log would be minus infinity.
    const Case cases[] = {
        { thresholdDbFloat, thresholdDbFor, [] (float v) { return thresholdDbFor (v); } },
        { crestDbFloat, crestDbFor, [] (float v) { return crestDbFor (v); } },
        { kneeDbFloat, kneeDbFor, [] (float v) { return kneeDbFor (v); } },
        { makeupDbFloat, makeupDbFor, [] (float v) { return dbOfGain (makeupGainFor (v)); } },
        { outGainDbFloat, outGainDbFor, [] (float v) { return dbOfGain (outputGainFor (v)); } },
        { dryMixDbFloat, dryMixDbFor, [] (float v) { return v > 0.0f ? dbOfGain (dryMixGainFor (v)) : -60.0; } },
    };

    // Both branches of the makeup, both ends, and the dry mix's 0.
    for (const auto& c : cases)
        for (int i = 0; i <= 100; ++i)
        {
            // 101 points from 0 to 1 in steps of 0.01; display and text must each come within 1e-4
            // dB of the engine.
            const float v = (float) i / 100.0f;
            EXPECT_NEAR (c.display (v), c.engine (v), 1e-4) << v;
            EXPECT_NEAR (c.text (v), c.engine (v), 1e-4) << v;
        }

    // The dry signal is off at 0 and below only; its level is -60 dB there all the same.
    for (double v : { 0.0, -0.0, -1.0, std::nan ("") })
        EXPECT_TRUE (dryMixIsOff (v)) << v;
    // denorm_min is the smallest positive float, so any value above 0 turns the dry signal on.
    for (double v : { (double) std::numeric_limits<float>::denorm_min(), 0.0005, 1.0 })
        EXPECT_FALSE (dryMixIsOff (v)) << v;
    EXPECT_EQ (dryMixDbFor (0.0), -60.0);

    // At the anchor points the float helpers must land exactly, not merely near.
    EXPECT_EQ (makeupDbFloat (0.0f), -60.0f);
    EXPECT_EQ (makeupDbFloat (0.25f), -15.0f);
    EXPECT_EQ (makeupDbFloat (0.5f), 0.0f);
    EXPECT_EQ (makeupDbFloat (1.0f), 18.0f);
    EXPECT_EQ (dryMixDbFloat (0.5f), -30.0f);
    EXPECT_EQ (outGainDbFloat (1.0f), 12.0f);
}

// Each selector value must map to its own slope through the mode lookup, the name lookup and the
// engine alike.
TEST (ParameterMapping, KeySlopeSelectorValuesSelectAndNameTheirOwnSlope)
{
    for (int s = 0; s < numKeyHPSlopes; ++s)
    {
        const auto slope = (KeyHPSlope) s;
        EXPECT_EQ (keyHPSlopeModeFor (keyHPSlopeValues[slope]), slope);
        EXPECT_EQ (keyHPSlopeNamedBy ((double) keyHPSlopeValues[slope]), slope);

        DynamicsEngine engine;
        applyParameterToEngine (engine, keyHPSlopeParam, keyHPSlopeValues[slope]);
        EXPECT_EQ (engine.keyHPSlopeMode, slope);
    }

    EXPECT_EQ (keyHPSlopeValues[keyHPSlope3dB], 0.1f);
    EXPECT_EQ (keyHPSlopeValues[keyHPSlope6dB], 0.2f);
    EXPECT_EQ (keyHPSlopeValues[keyHPSlope12dB], 0.3f);

    // Only the selector's exact floats have a name; the modes follow thresholds.
    struct Case { double v; KeyHPSlope named; KeyHPSlope mode; };
    // keyHPSlopeNamedBy returns numKeyHPSlopes when no slope is named. Here only -0.0, equal to
    // the off value 0, has a name. The double 0.1 differs from 0.1f, yet cast to float it selects
    // the 3 dB mode.
    const Case cases[] = {
        { -0.0, keyHPSlopeOff, keyHPSlopeOff },
        { 0.05, numKeyHPSlopes, keyHPSlopeOff },
        { 0.1, numKeyHPSlopes, keyHPSlope3dB },     // the double 0.1 is not the float
        { 0.25, numKeyHPSlopes, keyHPSlope6dB },
        { 0.333, numKeyHPSlopes, keyHPSlope12dB },
        { 1.0, numKeyHPSlopes, keyHPSlope12dB },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (keyHPSlopeNamedBy (c.v), c.named) << c.v;
        EXPECT_EQ (keyHPSlopeModeFor ((float) c.v), c.mode) << c.v;
    }
}

TEST (ParameterIndex, NamesOfTheNamedIndicesOnly)
{
    EXPECT_STREQ (getParameterNameText (thresholdParam), "Threshold");
    EXPECT_STREQ (getParameterNameText (keyHPFrequencyParam), "Key HP Frequency");
    EXPECT_STREQ (getParameterNameText (meterScaleParam), "Meter Scale");

    // 18 and 20 lie below totalNumParams (21) but past the 18 named indices; 21 and -1 lie
    // outside.
    for (int index : { 18, 20, 21, -1 })
        EXPECT_STREQ (getParameterNameText (index), "") << index;

    // 17 engine parameters, 18 with names, 21 in all; the mono processor test expects the same 21
    // from getNumParameters.
    EXPECT_EQ ((int) numNamedParams, 18);
    EXPECT_EQ ((int) totalNumParams, 21);
    EXPECT_EQ (numEngineParams, 17);
}
