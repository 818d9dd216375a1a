#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A slider whose text is the parameter's own display text, so the editor and
// the host show the same words for the same value.
class BetterSlider : public juce::Slider
{
public:
    using ValueTextFunction = void (*) (double value, juce::String& text);

    explicit BetterSlider (const juce::String& componentName);
    ~BetterSlider() override;

    juce::String getTextFromValue (double value) override;

    ValueTextFunction valueTextFunction = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterSlider)
};
