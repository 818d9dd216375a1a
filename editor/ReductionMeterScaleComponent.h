#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// dB scale beside the gain-reduction meter: a tick every 5 px, a number every
// 20 px. A click (handled by the editor) steps through the four ranges.
class ReductionMeterScaleComponent : public juce::Button
{
public:
    explicit ReductionMeterScaleComponent (const juce::String& componentName);
    ~ReductionMeterScaleComponent() override;

    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

    // To the start of the next range (vantreel::nextMeterScaleValue): 0 -> 0.25
    // -> 0.5 -> 0.75 -> 0; values between steps go to the next step.
    void cycleMeterScale();

    float scale = 0.0f;   // Meter Scale parameter value

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReductionMeterScaleComponent)
};
