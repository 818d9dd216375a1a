#include "InfoScreenSettingsTab.h"

InfoScreenSettingsTab::InfoScreenSettingsTab (const juce::String& componentName)
    : juce::Component (componentName),
      headline ("headline", "Slider Mode"),
      velocityToggle ("Velocity based"),
      linearToggle ("Linear")
{
    setSize (200, 132);

    addAndMakeVisible (headline);
    headline.setFont (juce::Font ("Arial", 12.0f, juce::Font::bold));
    headline.setColour (juce::Label::textColourId, juce::Colours::white);
    headline.setBounds (23, 20, 200, 20);

    int y = 40;

    for (auto* toggle : { &velocityToggle, &linearToggle })
    {
        addAndMakeVisible (*toggle);
        toggle->setRadioGroupId (1);
        toggle->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        toggle->setBounds (25, y, 130, 20);
        toggle->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        toggle->addListener (this);
        y += 20;
    }
}

InfoScreenSettingsTab::~InfoScreenSettingsTab() = default;

juce::String InfoScreenSettingsTab::getSliderMode() const
{
    return velocityToggle.getToggleState() ? "velocity" : "linear";
}

void InfoScreenSettingsTab::setSliderMode (juce::String mode)
{
    // Only a new text is shown: while the user's click travels to the editor,
    // the refresh keeps passing the old mode, which must not undo the click.
    if (mode == lastMode)
        return;

    lastMode = mode;

    // No notification: the radio group switches the other toggle off silently too.
    if (lastMode.equalsIgnoreCase ("linear"))
        linearToggle.setToggleState (true, juce::dontSendNotification);
    else
        velocityToggle.setToggleState (true, juce::dontSendNotification);
}

void InfoScreenSettingsTab::buttonClicked (juce::Button*)
{
    sendChangeMessage();
}
