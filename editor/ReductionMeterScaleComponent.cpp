#include "ReductionMeterScaleComponent.h"

#include "MeterScale.h"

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

    // The numbers are the dB at their ticks: 20 pixels apart, a sixth of the
    // 120 that show the range's level.
    const int rangeDb = vantreel::meterScaleRangeDb[vantreel::meterScaleFor (scale)];

    // Ticks past the bottom edge are clipped; the loop covers the tallest layout.
    for (int i = 0, y = 5; y < 175; ++i, y += 5)
    {
        if (i % 4 == 0)
        {
            const int number = i / 4 * rangeDb / 6;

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
    scale = vantreel::nextMeterScaleValue (scale);
    repaint();
}
