/*
 * Implements the value-box look. It uses the shared colours plus a light popup palette. Rotary
 * sliders are not drawn as knobs: they show the box image with the slider's formatted value
 * centred in white on top.
 */
#include "LookAndFeelCustom2.h"

#include "LookAndFeelCustom.h"

#include "VantreelImages.h"

LookAndFeelCustom2::LookAndFeelCustom2()
{
    setSharedControlColours (*this);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffeef5f8));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xbfa4c2ce));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff000000));
    // This reads the button colour that setSharedControlColours set earlier, so it must stay after
    // that call.
    setColour (juce::TextEditor::focusedOutlineColourId, findColour (juce::TextButton::buttonColourId));
}

LookAndFeelCustom2::~LookAndFeelCustom2() = default;

void LookAndFeelCustom2::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                           float, float, float, juce::Slider& slider)
{
    g.setColour (juce::Colour (0xffffffff));
    g.drawImageAt (juce::ImageCache::getFromMemory (VantreelImages::valueBoxPng, VantreelImages::valueBoxPngSize),
                   0, 0, false);

    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
    // The text is the slider's own formatting of its value. It stays on one line and squeezes to
    // half width before truncating.
    g.drawFittedText (slider.getTextFromValue (slider.getValue()),
                      0, 0, width, height, juce::Justification::centred, 1, 0.5f);
}
