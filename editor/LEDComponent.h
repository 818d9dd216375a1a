#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One indicator light: the unlit image always, the lit one over it at an
// opacity of `level`. The editor writes the members and asks for repaints.
class LEDComponent : public juce::Component
{
public:
    explicit LEDComponent (const juce::String& componentName);
    ~LEDComponent() override;

    void paint (juce::Graphics&) override;

    float level = 0.0f;
    int stripVariant = 0;   // 0: peak strip, anything else: RMS strip

private:
    juce::Image getStrip() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDComponent)
};
