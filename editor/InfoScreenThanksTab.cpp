/*
 * Paints a fixed thanks page with no children and no state beyond its size. It draws a bold
 * heading and a plain paragraph of names, both in white 12-point Arial and wrapped to 200 pixels.
 */
#include "InfoScreenThanksTab.h"

InfoScreenThanksTab::InfoScreenThanksTab (const juce::String& componentName)
    : juce::Component (componentName)
{
    // This is the same 200 by 132 size that the version tab sets.
    setSize (200, 132);
}

InfoScreenThanksTab::~InfoScreenThanksTab() = default;

void InfoScreenThanksTab::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    g.setColour (juce::Colours::white);

    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::bold));
    // The y argument is the baseline of the first line, and the 200-pixel maximum width makes
    // longer text wrap onto further lines.
    g.drawMultiLineText ("Special thanks go to the fearless beta-testers and early adopters:", 10, 22, 200);

    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
    g.drawMultiLineText ("Jonas Brede (jbx), Petra Lind, Oskar Fahl (Fahlgren), Nele Sund, "
                         "Rafe Colter (rc-mix), Tilda Hargrove, Ewan Pike (Pikeworks) "
                         "and everyone else who sent in a report!",
                         10, 52, 200);
}
