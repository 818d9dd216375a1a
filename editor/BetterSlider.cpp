/*
 * Lets a slider's text come from a function pointer, with a numeric fallback when none is set.
 */
#include "BetterSlider.h"

BetterSlider::BetterSlider (const juce::String& componentName)
    : juce::Slider (componentName)
{
}

BetterSlider::~BetterSlider() = default;

juce::String BetterSlider::getTextFromValue (double value)
{
    // Without a callback, 0.5 shows as "0.50": two decimal places.
    if (valueTextFunction == nullptr)
        return juce::String (value, 2);

    juce::String text;
    valueTextFunction (value, text);
    return text;
}
