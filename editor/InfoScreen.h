#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class InfoScreenSettingsTab;

// The panel the editor shows in place of its displays while the info button
// is on: a transparent tabbed component with the Version, Settings, Credits
// and Thanks pages. It relays the Settings page's change messages to the
// editor, which then reads the chosen mode through `settingsTab`.
class InfoScreenComponent : public juce::Component,
                            public juce::ChangeListener,
                            public juce::ChangeBroadcaster
{
public:
    explicit InfoScreenComponent (const juce::String& componentName);
    ~InfoScreenComponent() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Not owned: the tabbed component owns and deletes every page.
    InfoScreenSettingsTab* settingsTab = nullptr;

private:
    juce::TabbedComponent tabbedComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoScreenComponent)
};
