/*
 * Paints the credits page's fixed white text straight onto the component, with a bold Arial line
 * above plain blocks and no background filled.
 */
#include "InfoScreenCreditsTab.h"

InfoScreenCreditsTab::InfoScreenCreditsTab (const juce::String& componentName)
    : juce::Component (componentName)
{
    setSize (200, 132);
}

InfoScreenCreditsTab::~InfoScreenCreditsTab() = default;

void InfoScreenCreditsTab::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    g.setColour (juce::Colours::white);

    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::bold));
    // The y value is the first line's baseline, and text wraps at the given width of 208 pixels
    // from x 7.
    g.drawMultiLineText ("Idea, DSP and GUI by Maren Quill", 7, 30, 208);

    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
    g.drawMultiLineText ("Additional contributions by:\n"
                         "- Tobias Venn (Hollow Pine Studio)\n"
                         "- Ilse Marrow (Greywater Records)",
                         7, 50, 208);

    // The notice block wraps at a narrower 190 pixels.
    g.drawMultiLineText ("Copyright Quillfen Labs.\n"
                         "All rights reserved.",
                         7, 96, 190);
}
