/*
 * Tests how LEDComponent draws from its strip images, replaced here by coded test strips. The lit
 * top half is drawn over the unlit bottom half at an opacity that follows the level, and a level
 * of zero, a negative level or NaN shows no lit colour. A strip variant of 0 selects the peak
 * strip, while the other variants tested select the RMS strip. Painting must restore full opacity
 * afterwards, and a hidden LED draws nothing.
 */
#include "EditorTestSupport.h"
#include "LEDComponent.h"
#include "VantreelImages.h"

#include <gtest/gtest.h>

#include <limits>

using namespace editortest;

namespace
{
// Lit half opaque in one colour, unlit half transparent but for a blue dot.
juce::Image codedStrip (juce::Colour lit)
{
    // 23 by 46 pixels, cleared to transparent: the top 23 rows are the lit frame, the bottom 23
    // the unlit frame.
    juce::Image strip (juce::Image::ARGB, 23, 46, true);
    strip.clear ({ 0, 0, 23, 23 }, lit);
    // The dot covers rows 31 to 38 of the strip, which are rows 8 to 15 of the unlit frame, so LED
    // pixel (11, 11) lands on it.
    strip.clear ({ 8, 31, 8, 8 }, juce::Colour (0xff0000ff));
    return strip;
}

class LEDDrawing : public ::testing::Test
{
protected:
    // Red marks the peak strip and green the RMS strip, so the lit pixel's colour shows which
    // strip a variant chose.
    ScopedCachedImage peak { VantreelImages::ledPeakStripPng, codedStrip (juce::Colour (0xffff0000)) };
    ScopedCachedImage rms { VantreelImages::ledRmsStripPng, codedStrip (juce::Colour (0xff00ff00)) };
};
}

TEST_F (LEDDrawing, LitHalfAtTheOpacityOfItsLevel)
{
    struct Case { float level; int variant; int litAlpha; bool red; };
    const Case cases[] = {
        { 1.0f, 0, 255, true }, { 0.25f, 0, 64, true }, { 0.0f, 0, 0, true }, { -1.0f, 0, 0, true },
        { std::numeric_limits<float>::quiet_NaN(), 0, 0, true },
        { 1.0f, 1, 255, false }, { 1.0f, 7, 255, false }, { 1.0f, -1, 255, false },
    };

    for (const auto& c : cases)
    {
        LEDComponent led ("peakled");
        EXPECT_EQ (led.getWidth(), 23);
        EXPECT_EQ (led.getHeight(), 23);
        led.setVisible (true);
        led.level = c.level;
        led.stripVariant = c.variant;

        const auto image = renderComponent (led);
        const auto corner = image.getPixelAt (2, 2);

        // Opacity is the level times 255, rounded: 0.25 gives 63.75, so 64 within one.
        EXPECT_NEAR (corner.getAlpha(), c.litAlpha, 1) << c.level;

        if (c.litAlpha > 0)
        {
            EXPECT_EQ (c.red ? corner.getRed() : corner.getGreen(), 255) << c.variant;
        }

        // The unlit dot is always there at full opacity; the lit half covers it.
        const auto dot = image.getPixelAt (11, 11);
        EXPECT_EQ (dot.getAlpha(), 255);
        // The lit colour has no blue, so covering the dot at alpha a leaves 255 - a of blue; at
        // level 0.25 that is 191.
        EXPECT_NEAR (dot.getBlue(), 255 - c.litAlpha, 1);
    }
}

TEST_F (LEDDrawing, OpacityIsBackAtOneAfterPainting)
{
    LEDComponent led ("rmsled");
    led.setVisible (true);
    led.level = 0.25f;

    // A white pixel drawn after paint must come out fully opaque, which shows paint put the
    // opacity back to one.
    const auto image = render (23, 23, [&] (juce::Graphics& g) {
        led.paint (g);
        g.setColour (juce::Colours::white);
        g.fillRect (0, 0, 1, 1);
    });

    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xffffffffu);
}

TEST_F (LEDDrawing, HiddenLightDrawsNothing)
{
    // The LED is never made visible, so even at full level paint must leave the image empty.
    LEDComponent led ("peakled");
    led.level = 1.0f;
    const auto image = render (23, 23, [&] (juce::Graphics& g) { led.paint (g); });
    EXPECT_EQ (inkIn (image, image.getBounds()), 0);
}
