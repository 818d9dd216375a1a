#include "ReductionMeterComponent.h"

#include "MeterScale.h"

ReductionMeterComponent::ReductionMeterComponent (const juce::String& componentName)
    : juce::Button (componentName)
{
    setSize (30, 130);
}

ReductionMeterComponent::~ReductionMeterComponent() = default;

void ReductionMeterComponent::paintButton (juce::Graphics& g, bool, bool)
{
    if (! isVisible())
        return;

    // Pixels per dB / 10: 120 pixels show the range's level (2 for "6 dB"
    // down to 0.25 for "48 dB", all exact).
    const float factor = 12.0f / (float) vantreel::meterScaleRangeDb[vantreel::meterScaleFor (scale)];

    const float slowHeight = slowReductionDb * factor * 10.0f;
    const float fastHeight = fastReductionDb * factor * 10.0f;

    // A reduction of 0 dB or less has no bar; JUCE rejects negative sizes.
    if (slowHeight > 0.0f)
    {
        g.setColour (juce::Colour (0x320582ff));
        g.fillRoundedRectangle (0.0f, 0.0f, 30.0f, slowHeight, 1.0f);
    }

    if (fastHeight > 0.0f)
    {
        g.setColour (juce::Colour (0xff0582ff));
        g.fillRoundedRectangle (0.0f, 0.0f, 30.0f, fastHeight, 1.0f);
    }

    if (slowHeight > 130.0f)
    {
        g.setColour (juce::Colour (0xffff1400));
        g.fillRoundedRectangle (0.0f, 128.0f, 30.0f, 2.0f, 1.0f);
    }
}
