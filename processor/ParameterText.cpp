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

// The physical values come from the parameters library, in double precision:
// a text only formats them.
void thresholdToText (double x, juce::String& text)   { text = fixedText (thresholdDbFor (x), 1) + dB; }
void peakCrestToText (double x, juce::String& text)   { text = fixedText (crestDbFor (x), 1) + dB; }
void softKneeToText (double x, juce::String& text)    { text = fixedText (kneeDbFor (x), 1) + dB; }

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
    const double attackMs = attackMsFor (x);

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
    const double releaseMs = releaseMsFor (x);

    // Whole milliseconds until the time above the 5 ms minimum would round to
    // 1000, that is up to 1004.5 ms, then seconds. Around that point adding the
    // minimum and the 0.5 are exact in double, so the test can take the whole
    // time.
    if (releaseMs < 10.0)
        text = fixedText (releaseMs, 1) + ms;
    else if (releaseMs + 0.5 < 1000.0 + releaseMinMs)
        text = roundedText (releaseMs) + ms;
    else
        text = fixedText (releaseMs / 1000.0, 1) + " s";
}

void makeupToText (double x, juce::String& text)
{
    // The lower branch, below the middle, with two decimals: all its values
    // are cuts, and none from the middle on is.
    const double makeupDb = makeupDbFor (x);
    text = fixedText (makeupDb, makeupDb < 0.0 ? 2 : 1) + dB;
}

void dryMixToText (double x, juce::String& text)
{
    text = dryMixIsOff (x) ? juce::String ("Off") : fixedText (dryMixDbFor (x), 1) + dB;
}

void keyHPFrequencyToText (double x, juce::String& text)
{
    text = roundedText (keyHPFrequencyHzFor ((float) x)) + " Hz";
}

void outGainToText (double x, juce::String& text)       { text = fixedText (outGainDbFor (x), 1) + dB; }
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
