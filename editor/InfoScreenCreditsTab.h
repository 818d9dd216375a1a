#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Who made the plug-in, and the rights notice.
class InfoScreenCreditsTab : public juce::Component
{
public:
    explicit InfoScreenCreditsTab (const juce::String& componentName);
    ~InfoScreenCreditsTab() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoScreenCreditsTab)
};
