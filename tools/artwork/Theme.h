#pragma once

#include <juce_graphics/juce_graphics.h>

// One dark theme for every image: charcoal panels, recessed black displays,
// white captions, the meter's blue and the threshold's red as accents.
namespace theme
{
const juce::Colour windowTop     { 0xff1e2024 };
const juce::Colour windowBottom  { 0xff121316 };
const juce::Colour panelTop      { 0xff2d3035 };
const juce::Colour panelBottom   { 0xff222428 };
const juce::Colour recess        { 0xff0b0c0f };
const juce::Colour caption       { 0xffe9ebee };
const juce::Colour secondary     { 0xff8d939c };
const juce::Colour tickMark      { 0xff5c626b };
const juce::Colour accentBlue    { 0xff0582ff };
const juce::Colour lightCyan     { 0xffc9f3ff };
const juce::Colour accentRed     { 0xffff1400 };
const juce::Colour pink          { 0xffffc0c8 };

inline juce::Font sans (float height, bool bold = false)
{
    juce::Font font ("Liberation Sans", height, bold ? juce::Font::bold : juce::Font::plain);
    return font;
}

inline juce::Font captionFont()
{
    auto font = sans (10.0f, true);
    font.setExtraKerningFactor (0.08f);
    return font;
}

// Point on a knob's sweep; angles run clockwise from 12 o'clock as JUCE's arcs do.
inline juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

constexpr float sweepStart = -0.75f * juce::MathConstants<float>::pi;   // 270 degrees in all
constexpr float sweepEnd   =  0.75f * juce::MathConstants<float>::pi;
}
