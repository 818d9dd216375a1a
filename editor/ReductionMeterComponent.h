#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Gain-reduction bars growing down from the top: the slow hold translucent,
// the fast hold opaque, and a red mark when the slow one runs off the end.
// A button so that a click reaches the editor, which cycles the meter scale.
class ReductionMeterComponent : public juce::Button
{
public:
    explicit ReductionMeterComponent (const juce::String& componentName);
    ~ReductionMeterComponent() override;

    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

    float scale = 0.0f;             // Meter Scale parameter value
    float fastReductionDb = 0.0f;   // positive = gain below unity
    float slowReductionDb = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReductionMeterComponent)
};
