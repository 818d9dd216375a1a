#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The slider-mode choice. Every click on either toggle posts a change message
// (also on the toggle that is already on, so the editor stores and saves the
// mode again); setSliderMode shows a mode without posting anything, so the
// editor's refresh can never start the change chain.
class InfoScreenSettingsTab : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ChangeBroadcaster
{
public:
    explicit InfoScreenSettingsTab (const juce::String& componentName);
    ~InfoScreenSettingsTab() override;

    // "velocity" when the velocity toggle is on, otherwise "linear" (also when neither is on).
    juce::String getSliderMode() const;

    // Shows `mode` on the toggles, silently; a text equal to the last one shown changes nothing.
    void setSliderMode (juce::String mode);

    void buttonClicked (juce::Button*) override;

private:
    juce::String lastMode;

public:
    juce::Label headline;
    juce::ToggleButton velocityToggle;
    juce::ToggleButton linearToggle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoScreenSettingsTab)
};
