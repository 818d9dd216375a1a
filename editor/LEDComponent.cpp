/*
 * Draws a 23-pixel light from a two-frame strip picked by stripVariant. The frame at source y 23
 * is always drawn as the unlit base. The frame at y 0 is then blended over it with opacity equal
 * to level, so 0 shows the base alone.
 */
#include "LEDComponent.h"

#include "VantreelImages.h"

LEDComponent::LEDComponent (const juce::String& componentName)
    : juce::Component (componentName)
{
    setSize (23, 23);
}

LEDComponent::~LEDComponent() = default;

juce::Image LEDComponent::getStrip() const
{
    return stripVariant == 0
        ? juce::ImageCache::getFromMemory (VantreelImages::ledPeakStripPng, VantreelImages::ledPeakStripPngSize)
        : juce::ImageCache::getFromMemory (VantreelImages::ledRmsStripPng, VantreelImages::ledRmsStripPngSize);
}

void LEDComponent::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    // The source rectangle starts at y 23, which selects the lower, unlit frame.
    g.drawImage (getStrip(), 0, 0, 23, 23, 0, 23, 23, 23, false);

    // Written so that a NaN level lights nothing.
    if (level > 0.0f)
    {
        g.setOpacity (level);
        g.drawImage (getStrip(), 0, 0, 23, 23, 0, 0, 23, 23, false);
        // Opacity goes back to 1, so later drawing in the same context is not faded.
        g.setOpacity (1.0f);
    }
}
