#include "InfoScreen.h"

#include "InfoScreenCreditsTab.h"
#include "InfoScreenSettingsTab.h"
#include "InfoScreenThanksTab.h"
#include "InfoScreenVersionTab.h"

namespace
{
// Tabs, outline and background are all transparent, so the editor's
// background image shows through wherever no text or tab button is drawn.
const juce::Colour transparent (0x00000000);
}

InfoScreenComponent::InfoScreenComponent (const juce::String& componentName)
    : juce::Component (componentName),
      tabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    setMouseClickGrabsKeyboardFocus (false);

    settingsTab = new InfoScreenSettingsTab ("settingsTab");
    settingsTab->addChangeListener (this);

    tabbedComponent.setMouseClickGrabsKeyboardFocus (false);

    // The tabbed component takes ownership of each page (deleteComponentWhenNotNeeded).
    tabbedComponent.addTab ("Version", transparent, new InfoScreenVersionTab ("versionTab"), true, -1);
    tabbedComponent.addTab ("Settings", transparent, settingsTab, true, -1);
    tabbedComponent.addTab ("Credits", transparent, new InfoScreenCreditsTab ("creditsTab"), true, -1);
    tabbedComponent.addTab ("Thanks", transparent, new InfoScreenThanksTab ("thanksTab"), true, -1);

    tabbedComponent.setColour (juce::TabbedComponent::outlineColourId, transparent);
    tabbedComponent.setColour (juce::TabbedComponent::backgroundColourId, transparent);
    tabbedComponent.setTabBarDepth (22);

    tabbedComponent.setBounds (0, 0, 210, 145);
    addAndMakeVisible (tabbedComponent);

    setSize (210, 145);
}

// The tabbed component goes first and deletes the pages; a change message
// still pending in our own broadcaster base is dropped after that.
InfoScreenComponent::~InfoScreenComponent() = default;

void InfoScreenComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (settingsTab != nullptr && source == static_cast<juce::ChangeBroadcaster*> (settingsTab))
        sendChangeMessage();
}
