/*
 * Declares the thanks page: a component that only paints, has a fixed size and cannot be copied.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Thanks to the beta testers.
class InfoScreenThanksTab : public juce::Component
{
public:
    explicit InfoScreenThanksTab (const juce::String& componentName);
    ~InfoScreenThanksTab() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoScreenThanksTab)
};
