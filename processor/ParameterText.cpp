#include "ParameterText.h"

#include "MeterScale.h"
#include "ParameterIndex.h"
#include "ParameterMapping.h"
#include "ParameterRanges.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vantreel
{

namespace
{
    const juce::String dB (" dB"), ms (" ms");
}

juce::String fixedText (double x, int numDecimals)
{
    double scale = 1.0;
    for (int i = 0; i < numDecimals; ++i)
        scale *= 10.0;

    const double scaled = std::abs (x) * scale + 0.5;

    // Out-of-range values are never clamped, so huge or non-finite ones can
    // arrive; they get the plain fixed form instead of overflowing the integer.
    if (! (scaled < 9.0e18))
    {
        char buffer[512];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), x, std::chars_format::fixed, numDecimals);
        return result.ec == std::errc() ? juce::String (buffer, (size_t) (result.ptr - buffer)) : juce::String ("0");
    }

    auto m = (std::uint64_t) scaled;
    char buffer[32];
    char* t = buffer + sizeof (buffer);

    for (int digit = 0; digit <= numDecimals || m > 0; ++digit)
    {
        if (digit == numDecimals && numDecimals > 0)
            *--t = '.';

        *--t = (char) ('0' + (int) (m % 10));
        m /= 10;
    }

    if (x < 0.0)
        *--t = '-';

    return juce::String (t, (size_t) (buffer + sizeof (buffer) - t));
}

juce::String roundedText (double x)
{
    return juce::String (juce::roundToInt (x));
}

void thresholdToText (double x, juce::String& text)   { text = fixedText (x * thresholdFullScaleDb, 1) + dB; }
void peakCrestToText (double x, juce::String& text)   { text = fixedText (x * peakCrestFullScaleDb, 1) + dB; }
void softKneeToText (double x, juce::String& text)    { text = fixedText (x * softKneeFullScaleDb, 1) + dB; }

void ratioToText (double x, juce::String& text)
{
    // The displayed ratio has its own scale (1:1, 2:1 at the middle, 7:1),
    // not the engine's factor 1 - v.
    if (x < 0.5)
        text = fixedText (x * 2.0 + 1.0, 1) + ":1";
    else
        text = fixedText ((x - 0.5) * 10.0 + 2.0, 1) + ":1";
}

void attackToText (double x, juce::String& text)
{
    const double attackMs = x * x * x * attackSpanMs + attackMinMs;

    if (attackMs < 1.0)
        text = fixedText (attackMs, 2);
    else if (attackMs < 10.0)
        text = fixedText (attackMs, 1);
    else
        text = roundedText (attackMs);

    text += ms;
}

void releaseToText (double x, juce::String& text)
{
    const double t = x * x * x * releaseSpanMs;
    const double releaseMs = t + releaseMinMs;

    // Seconds start only where the rounded time would reach 1000 ms + 5.
    if (releaseMs < 10.0)
        text = fixedText (releaseMs, 1) + ms;
    else if (t + 0.5 < 1000.0)
        text = roundedText (releaseMs) + ms;
    else
        text = fixedText (releaseMs / 1000.0, 1) + " s";
}

void makeupToText (double x, juce::String& text)
{
    if (x < 0.5)
    {
        const double a = 1.0 - x * 2.0;
        text = fixedText (a * a * makeupLowerFullScaleDb, 2) + dB;
    }
    else
    {
        text = fixedText (x * makeupUpperSpanDb - makeupUpperOffsetDb, 1) + dB;
    }
}

void dryMixToText (double x, juce::String& text)
{
    if (x > 0.0)
        text = fixedText (x * dryMixSpanDb - dryMixSpanDb, 1) + dB;
    else
        text = "Off";
}

void keyHPFrequencyToText (double x, juce::String& text)
{
    text = roundedText (keyHPFrequencyHzFor ((float) x)) + " Hz";
}

void outGainToText (double x, juce::String& text)       { text = fixedText (x * outGainSpanDb - outGainOffsetDb, 1) + dB; }
void keyStereoDiffToText (double x, juce::String& text) { text = fixedText (x * 100.0, 1) + " %"; }

void keyHPSlopeToText (double x, juce::String& text)
{
    // Only the exact floats the slope selector sends have a name; anything
    // else keeps the caller's default text.
    static const char* const names[numKeyHPSlopes] = { "off", "3 dB/oct", "6 dB/oct", "12 dB/oct" };
    const auto slope = keyHPSlopeNamedBy (x);

    if (slope != numKeyHPSlopes)
        text = names[slope];
}

void onOffToText (double x, juce::String& text)      { text = x > 0.5 ? "on" : "off"; }
void peakRatioToText (double x, juce::String& text)  { text = x < 0.5 ? "Compressor" : "Limiter"; }
void qualityToText (double x, juce::String& text)    { text = x < 0.5 ? "Precise" : "Eco"; }

void meterScaleToText (double x, juce::String& text)
{
    text = juce::String (meterScaleRangeDb[meterScaleFor (x)]) + dB;
}

ValueToTextFunction getValueToTextFunction (int index) noexcept
{
    static constexpr ValueToTextFunction functions[numNamedParams] = {
        thresholdToText, peakCrestToText, softKneeToText, ratioToText, attackToText,
        releaseToText, releaseToText, makeupToText, dryMixToText, keyHPFrequencyToText,
        outGainToText, keyStereoDiffToText, keyHPSlopeToText, onOffToText, onOffToText,
        peakRatioToText, qualityToText, meterScaleToText
    };

    return isNamedParameter (index) ? functions[index] : nullptr;
}

} // namespace vantreel
