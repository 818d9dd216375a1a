#pragma once

#include <juce_core/juce_core.h>

namespace vantreel
{

// Display texts of normalised values. The host (getParameterText) and the
// editor's sliders share them, so both always show the same text.
void thresholdToText      (double value, juce::String& text);
void peakCrestToText      (double value, juce::String& text);
void softKneeToText       (double value, juce::String& text);
void ratioToText          (double value, juce::String& text);
void attackToText         (double value, juce::String& text);
void releaseToText        (double value, juce::String& text);
void makeupToText         (double value, juce::String& text);
void dryMixToText         (double value, juce::String& text);
void keyHPFrequencyToText (double value, juce::String& text);
void outGainToText        (double value, juce::String& text);
void keyStereoDiffToText  (double value, juce::String& text);
void keyHPSlopeToText     (double value, juce::String& text);   // leaves text alone for values it does not know
void onOffToText          (double value, juce::String& text);
void peakRatioToText      (double value, juce::String& text);
void qualityToText        (double value, juce::String& text);
void meterScaleToText     (double value, juce::String& text);

// Number forms of the texts: fixed with n decimals, halves away from zero and
// a minus sign for every negative value (also when all digits are 0); and the
// nearest integer with ties to even (juce::roundToInt).
juce::String fixedText (double x, int numDecimals);
juce::String roundedText (double x);

// The value-to-text function of a parameter index, or nullptr for 18 to 20.
using ValueToTextFunction = void (*) (double, juce::String&);
ValueToTextFunction getValueToTextFunction (int index) noexcept;

} // namespace vantreel
