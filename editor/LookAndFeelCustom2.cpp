#include "LookAndFeelCustom2.h"

#include "VantreelImages.h"

LookAndFeelCustom2::LookAndFeelCustom2()
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xffbbbbff));
    setColour (juce::ListBox::outlineColourId, findColour (juce::ComboBox::outlineColourId));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffbbbbdd));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffffff00));
    setColour (juce::Slider::trackColourId, juce::Colour (0x7f000000));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff008000));
    setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0x99ffffff));
    setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xb2008000));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffeef5f8));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xbfa4c2ce));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff000000));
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
    g.drawFittedText (slider.getTextFromValue (slider.getValue()),
                      0, 0, width, height, juce::Justification::centred, 1, 0.5f);
}
