#pragma once

#include <juce_graphics/juce_graphics.h>

// Every image the editor draws, generated from code so that the artwork can
// be rebuilt and reviewed like the rest of the sources.
namespace artwork
{
juce::Image background();                        // 717 x 256
juce::Image knobStrip (int frameSize);           // frameSize x (100 * frameSize)
juce::Image labelBox();                          // 50 x 18
juce::Image valueBox();                          // 55 x 21
juce::Image ledStrip (bool rms);                 // 23 x 46, lit half on top
juce::Image wideButton (const juce::String& legend, juce::Colour lamp, bool on);   // 58 x 56
juce::Image qualityButton (bool on);             // 50 x 50
juce::Image infoButton (bool on);                // 22 x 20
juce::Image peakRatioSwitch (bool on);           // 21 x 52
}
