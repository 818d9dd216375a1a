#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the two value boxes: the box image with the slider's own text
// centred on it.
class LookAndFeelCustom2 : public juce::LookAndFeel_V2
{
public:
    LookAndFeelCustom2();
    ~LookAndFeelCustom2() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelCustom2)
};
