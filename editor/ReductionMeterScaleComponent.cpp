#include "ReductionMeterScaleComponent.h"

ReductionMeterScaleComponent::ReductionMeterScaleComponent (const juce::String& componentName)
    : juce::Button (componentName)
{
    setSize (25, 130);
}

ReductionMeterScaleComponent::~ReductionMeterScaleComponent() = default;

void ReductionMeterScaleComponent::paintButton (juce::Graphics& g, bool, bool)
{
    if (! isVisible())
        return;

    const juce::Font font ("Arial", 11.5f, juce::Font::plain);

    // Ticks past the bottom edge are clipped; the loop covers the tallest layout.
    for (int i = 0, y = 5; y < 175; ++i, y += 5)
    {
        if (i % 4 == 0)
        {
            const int number = scale < 0.25f ? i / 4
                             : scale < 0.5f  ? i / 2
                             : scale < 0.75f ? i
                                             : 2 * i;

            g.setColour (juce::Colour (0xff555555));
            g.drawRect (juce::Rectangle<float> (22.0f, (float) y, 3.0f, 1.0f), 1.0f);

            g.setColour (juce::Colour (0xffffffff));
            g.setFont (font);
            g.drawSingleLineText (juce::String (number), 17, y + 4, juce::Justification::right);
        }
        else
        {
            g.setColour (juce::Colour (0xff555555));
            g.drawRect (juce::Rectangle<float> (24.0f, (float) y, 1.0f, 1.0f), 1.0f);
        }
    }
}

void ReductionMeterScaleComponent::cycleMeterScale()
{
    if (scale < 0.25f)
        scale = 0.25f;
    else if (scale < 0.5f)
        scale = 0.5f;
    else if (scale < 0.75f)
        scale = 0.75f;
    else
        scale = 0.0f;

    repaint();
}
