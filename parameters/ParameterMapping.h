#pragma once

#include "DynamicsEngine.h"
#include "KeyFilter.h"

namespace vantreel
{

// Physical values of the engine parameters (indices 0 to 16). Each keeps its
// own precision rule: some are computed in float and widened, because saved
// projects were tuned against exactly these results.
// Logarithmic map of v onto lo..hi, all in single precision. The small lift
// of v means 0 lands just above lo; the clamp keeps 1 at hi.
float mapLogRange (float v, float lo, float hi) noexcept;

// In double precision throughout, of a double: the engine's settings take the
// host's float widened, the display texts any double (the editor's knobs
// pass those).
double thresholdDbFor (double v) noexcept;
double crestDbFor (double v) noexcept;
double kneeDbFor (double v) noexcept;
double attackMsFor (double v) noexcept;
double releaseMsFor (double v) noexcept;
double makeupDbFor (double v) noexcept;    // the engine's gain squares the lower branch in float
double dryMixDbFor (double v) noexcept;    // -60 dB at 0 too, where dryMixIsOff
double outGainDbFor (double v) noexcept;

// Dry mix at 0 (or below, or NaN): no dry signal at all rather than -60 dB.
bool dryMixIsOff (double v) noexcept;

// The engine's factors and gains.
double ratioFactorFor (float v) noexcept;
double makeupGainFor (float v) noexcept;
double dryMixGainFor (float v) noexcept;
double keyHPFrequencyHzFor (float v) noexcept;
double outputGainFor (float v) noexcept;

// The same levels in dB, all in single precision, as the editor's transfer
// display draws them. The dry mix's is v * 60 - 60 also at 0, where the
// engine's gain is 0.
float thresholdDbFloat (float v) noexcept;
float crestDbFloat (float v) noexcept;
float kneeDbFloat (float v) noexcept;
float makeupDbFloat (float v) noexcept;
float dryMixDbFloat (float v) noexcept;
float outGainDbFloat (float v) noexcept;

// Key high-pass slope: the engine picks the mode from any value
// (keyHPSlopeModeFor), but only the exact values of the slope selector
// (keyHPSlopeValues, compared in double) name one; any other value gives
// numKeyHPSlopes.
KeyHPSlope keyHPSlopeNamedBy (double v) noexcept;

// Converts one normalised value to its physical unit and hands it to the
// engine's setter, which runs the update that depends on it. Runs on the
// thread that owns the engine (the audio thread once processing has started).
// Indices outside 0..16 do nothing; the Delta/Bypass exclusion is the
// processor's job, not the engine's.
void applyParameterToEngine (DynamicsEngine& engine, int index, float value) noexcept;

} // namespace vantreel
