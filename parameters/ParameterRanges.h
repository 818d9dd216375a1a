#pragma once

// The physical ranges behind the normalised parameters and the decibel
// factors, in one place for the engine mapping, the display texts and the
// editor's transfer display. Each value is written exactly as the formulas
// have always used it: changing one changes saved projects' sound.
namespace vantreel
{

// Threshold: v * -60 dB.
constexpr double thresholdFullScaleDb = -60.0;
// Peak crest: v * 12 dB.
constexpr double peakCrestFullScaleDb = 12.0;
// Soft knee: v * 20 dB.
constexpr double softKneeFullScaleDb = 20.0;
// Attack: v^3 * 499.99 + 0.01 ms.
constexpr double attackSpanMs = 499.99;
constexpr double attackMinMs = 0.01;
// Both releases: v^3 * 1995 + 5 ms.
constexpr double releaseSpanMs = 1995.0;
constexpr double releaseMinMs = 5.0;
// Makeup: below the middle -60 * (1 - 2v)^2 dB, from it v * 36 - 18 dB.
constexpr double makeupLowerFullScaleDb = -60.0;
constexpr double makeupUpperSpanDb = 36.0;
constexpr double makeupUpperOffsetDb = 18.0;
// Dry mix: v * 60 - 60 dB, off at 0.
constexpr double dryMixSpanDb = 60.0;
// Output gain: v * 24 - 12 dB.
constexpr double outGainSpanDb = 24.0;
constexpr double outGainOffsetDb = 12.0;
// Key high-pass corner: logarithmic from 30 to 400 Hz.
constexpr float keyHPMinHz = 30.0f;
constexpr float keyHPMaxHz = 400.0f;

// gain = exp (dB * dbToGainFactor), dB = ln (gain) * gainToDbFactor; the
// float forms are the single-precision constants of the dry mix and the
// editor's meter, not the double ones rounded.
constexpr double dbToGainFactor = 0.11512925464970228;
constexpr double gainToDbFactor = 8.685889638065037;
constexpr float dbToGainFactorFloat = 0.115129255f;
constexpr float gainToDbFactorFloat = 8.685889f;

} // namespace vantreel
