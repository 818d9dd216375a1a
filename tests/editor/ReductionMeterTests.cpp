/*
 * Checks the gain reduction meter and its scale by rendering them and reading pixels. The meter
 * gets a scale and slow and fast reduction figures; the fast bar is drawn opaque from the top and
 * the slow bar's extra part at alpha 0x32, so counting rows in the middle column by alpha gives
 * each bar's length. A red pixel on the bottom row marks overload. The scale component's ticks and
 * numbers are checked pixel by pixel, its step is checked against the host text for the same
 * value, and cycleMeterScale is checked to step through the four ranges.
 */
#include "EditorTestSupport.h"
#include "ParameterText.h"
#include "ReductionMeterComponent.h"
#include "ReductionMeterScaleComponent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editortest;

namespace
{
// The meter renders at 30 x 130, as the first test asserts.
juce::Image paintMeter (float scale, float slowDb, float fastDb)
{
    ReductionMeterComponent meter ("reductionMeter");
    meter.setVisible (true);
    meter.scale = scale;
    meter.slowReductionDb = slowDb;
    meter.fastReductionDb = fastDb;
    return renderComponent (meter);
}

// Rows from the top whose pixel in the middle column has exactly this alpha.
int rowsWithAlpha (const juce::Image& image, int alpha)
{
    int rows = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        rows += alphaAt (image, 15, y) == alpha ? 1 : 0;
    return rows;
}

bool overloadMark (const juce::Image& image)
{
    // Row 129 is the meter's last row; the mark must be opaque and strongly red.
    const auto pixel = image.getPixelAt (15, 129);
    return pixel.getRed() > 200 && pixel.getBlue() < 60 && pixel.getAlpha() == 255;
}
}

TEST (ReductionMeterComponent, BarHeightsFollowTheScale)
{
    // pixels per dB: 20 ("6 dB"), 10 ("12 dB"), 5 ("24 dB"), 2.5 ("48 dB"); the
    // float just below a step is still in the range before it.
    struct Case { float scale, slowDb, fastDb; int slowRows, fastRows; };
    // At scale 0, 3 dB slow and 1 dB fast give 60 and 20 rows; at 0.25 the same figures give 30
    // and 10. Values below 0 act as 0 and above 0.75 as 0.75, and reductions of zero or less draw
    // nothing.
    for (const auto& c : { Case { 0.0f, 3, 1, 60, 20 }, Case { -1.0f, 3, 1, 60, 20 }, Case { 0.25f, 3, 1, 30, 10 },
                           Case { std::nextafter (0.25f, 0.0f), 3, 1, 60, 20 }, Case { 0.3f, 3, 1, 30, 10 },
                           Case { 0.5f, 4, 2, 20, 10 }, Case { std::nextafter (0.75f, 0.0f), 4, 2, 20, 10 },
                           Case { 0.75f, 8, 4, 20, 10 }, Case { 3.0f, 8, 4, 20, 10 }, Case { 0.25f, 0, -2, 0, 0 } })
    {
        const auto image = paintMeter (c.scale, c.slowDb, c.fastDb);
        EXPECT_EQ (image.getWidth(), 30);
        EXPECT_EQ (image.getHeight(), 130);
        EXPECT_EQ (rowsWithAlpha (image, 255), c.fastRows) << c.scale;
        EXPECT_EQ (rowsWithAlpha (image, 0x32), c.slowRows - c.fastRows) << c.scale;
        // The fast bar starts at the top row and is full blue there.
        EXPECT_EQ (image.getPixelAt (15, 0).getBlue(), c.fastRows > 0 ? 255 : 0);
    }
}

TEST (ReductionMeterComponent, OverloadMarkOnlyFromTheSlowBar)
{
    struct Case { float scale, slowDb, fastDb; bool mark; };
    // At scale 0, 130 rows hold 6.5 dB: 7 dB of slow reduction overflows and marks, 6.5 exactly
    // fits and does not; at 0.25 the 7 dB takes 70 rows and fits.
    for (const auto& c : { Case { 0.0f, 7, 0, true }, Case { 0.25f, 7, 0, false }, Case { 0.0f, 6.5f, 0, false },
                           Case { 0.0f, 0, 7, false }, Case { 0.0f, 7, 7, true } })
        EXPECT_EQ (overloadMark (paintMeter (c.scale, c.slowDb, c.fastDb)), c.mark)
            << c.scale << " " << c.slowDb << " " << c.fastDb;
}

TEST (ReductionMeterScaleComponent, TicksEveryFivePixelsAndANumberEveryTwenty)
{
    ReductionMeterScaleComponent scaleComponent ("reductionMeterScale");
    scaleComponent.setVisible (true);
    scaleComponent.setSize (25, 133);
    const auto image = renderComponent (scaleComponent);
    const juce::uint32 grey = 0xff555555;

    // Ticks run every 5 rows from y 5; every fourth one (y 5, 25, 45...) is long enough to reach
    // column 22.
    for (int i = 0, y = 5; y < 133; ++i, y += 5)
    {
        const bool major = i % 4 == 0;
        EXPECT_EQ (image.getPixelAt (24, y).getARGB(), grey) << y;
        EXPECT_EQ (image.getPixelAt (22, y).getARGB(), major ? grey : 0u) << y;
        // The row below each tick is empty, so ticks are one pixel thick.
        EXPECT_EQ (alphaAt (image, 24, y + 1), 0) << y;
    }
}

TEST (ReductionMeterScaleComponent, NumbersPerRange)
{
    // The numbers right-aligned to x 17 with their baseline 4 below the tick.
    auto expected = [] (int number, int baseline) {
        return render (25, 133, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font ("Arial", 11.5f, juce::Font::plain));
            g.drawSingleLineText (juce::String (number), 17, baseline, juce::Justification::right);
        });
    };

    // The step is a sixth of the range the host text names for the same value.
    struct Case { float scale; int step; };
    // Step 1 below 0.25, 2 up to 0.5, 4 up to 0.75 and 8 from there; the nextafter cases pin the
    // value just below each bound.
    for (const auto& c : { Case { 0.0f, 1 }, Case { std::nextafter (0.25f, 0.0f), 1 }, Case { 0.25f, 2 },
                           Case { std::nextafter (0.5f, 0.0f), 2 }, Case { 0.5f, 4 }, Case { 0.6f, 4 },
                           Case { 0.75f, 8 }, Case { 1.0f, 8 } })
    {
        juce::String hostText;
        vantreel::meterScaleToText (c.scale, hostText);
        EXPECT_EQ (hostText, juce::String (6 * c.step) + " dB") << c.scale;

        ReductionMeterScaleComponent scaleComponent ("reductionMeterScale");
        scaleComponent.setVisible (true);
        scaleComponent.scale = c.scale;
        const auto image = renderComponent (scaleComponent);

        // Labels 0, 1 and 6 sit on the long ticks at y 5, 25 and 125 and read 0, step and 6 x
        // step.
        for (int k : { 0, 1, 6 })
        {
            const int y = 5 + 20 * k;
            const auto reference = expected (k * c.step, y + 4);
            // The top label's area is clamped to row 0, since y 5 - 10 would be negative.
            const juce::Rectangle<int> area (0, juce::jmax (0, y - 10), 18, 16);

            EXPECT_GT (inkIn (image, area), 0);
            for (int py = area.getY(); py < area.getBottom(); ++py)
                for (int px = 0; px < 18; ++px)
                    ASSERT_EQ (image.getPixelAt (px, py).getARGB(), reference.getPixelAt (px, py).getARGB())
                        << "scale " << c.scale << " label " << k << " at " << px << "," << py;
        }
    }
}

TEST (ReductionMeterScaleComponent, CycleStepsThroughTheRanges)
{
    struct Case { float from, to; };
    // Anything below 0.25, including negatives, goes to 0.25; each later range moves to the next,
    // and 0.75 or more wraps to 0.
    for (const auto& c : { Case { 0.0f, 0.25f }, Case { -1.0f, 0.25f }, Case { 0.1f, 0.25f }, Case { 0.25f, 0.5f },
                           Case { 0.3f, 0.5f }, Case { 0.5f, 0.75f }, Case { 0.75f, 0.0f }, Case { 1.0f, 0.0f },
                           Case { 5.0f, 0.0f } })
    {
        ReductionMeterScaleComponent scaleComponent ("reductionMeterScale");
        scaleComponent.scale = c.from;
        scaleComponent.cycleMeterScale();
        EXPECT_EQ (scaleComponent.scale, c.to) << c.from;
    }
}
