#include "ReductionMeterComponent.h"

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

    // Pixels per dB / 10 for the "6 dB", "12 dB", "24 dB" and "48 dB" ranges.
    const float factor = scale < 0.25f ? 2.0f
                       : scale < 0.5f  ? 1.0f
                       : scale < 0.75f ? 0.5f
                                       : 0.25f;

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
