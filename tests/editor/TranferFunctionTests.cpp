#include "EditorTestSupport.h"
#include "TranferFunctionComponent.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
struct Display : public TranferFunctionComponent
{
    Display() : TranferFunctionComponent ("transferFunction")
    {
        thresholdDb = -20.0f;
        kneeDb = 0.0f;
        ratioSlope = 0.125f;
        makeupDb = 0.0f;
        dryDb = 180.0f;
        outGainDb = 0.0f;
    }
};
}

TEST (TranferFunctionComponent, StartValues)
{
    TranferFunctionComponent display ("transferFunction");
    EXPECT_EQ (display.getWidth(), 130);
    EXPECT_EQ (display.getHeight(), 130);
    EXPECT_EQ (display.thresholdDb, -20.0f);
    EXPECT_EQ (display.ratioSlope, 0.5f);
    EXPECT_EQ (display.peakSlope, 0.125f);
    EXPECT_EQ (display.dryDb, -60.0f);
    EXPECT_FALSE (display.needsRepaint);
}

TEST (TranferFunctionComponent, CurvesAboveAndBelowTheThreshold)
{
    Display display;

    // Column 110 is an input of -10 dB: 10 dB over the threshold at 8:1 comes out
    // 1.25 dB over it, -18.75 dB, drawn 37.5 px down.
    EXPECT_NEAR (display.transferCurveRms (130 - 110), 37.5, 1e-6);
    EXPECT_NEAR (display.transferCurvePeak (130 - 110), 37.5, 1e-6);

    // Below the threshold both curves lie on the unity line (y = x).
    for (double x : { 41.0, 60.0, 100.0, 130.0 })
    {
        EXPECT_NEAR (display.transferCurveRms (x), x, 1e-6) << x;
        EXPECT_NEAR (display.transferCurvePeak (x), x, 1e-6) << x;
    }
}

TEST (TranferFunctionComponent, PeakCurveSlopeAndCrest)
{
    Display display;
    display.ratioSlope = 0.5f;
    display.peakSlope = 0.125f;

    // At -10 dB in: slope 0.5 gives -15 dB out (y 30), slope 0.125 gives y 37.5.
    struct Case { float mode, crest; double peakY; };
    for (const auto& c : { Case { 0.5f, 0.0f, 37.5 }, Case { 0.51f, 0.0f, 30.0 }, Case { 0.0f, 0.0f, 37.5 },
                           Case { 0.0f, 10.0f, 20.0 } })
    {
        display.peakRatioMode = c.mode;
        display.crestDb = c.crest;
        EXPECT_NEAR (display.transferCurvePeak (20.0), c.peakY, 1e-6) << c.mode << " " << c.crest;
        EXPECT_NEAR (display.transferCurveRms (20.0), 30.0, 1e-6);
    }
}

TEST (TranferFunctionComponent, SoftKneeMeetsBothStraightParts)
{
    Display display;
    display.kneeDb = 10.0f;

    // The knee spans -30 to -10 dB in; the middle gets (o + K)^2 / 4K = 2.5 dB of overshoot.
    EXPECT_NEAR (display.transferCurveRms (60.0), 60.0, 1e-6);                      // -30 dB: unity
    EXPECT_NEAR (display.transferCurveRms (40.0), 40.0 - 2.0 * 2.5 * -0.875, 1e-6); // -20 dB
    EXPECT_NEAR (display.transferCurveRms (20.0), 37.5, 1e-6);                      // -10 dB: on the ratio line
}

TEST (TranferFunctionComponent, DryWetReadout)
{
    struct Case { float dryDb, makeupDb; const char* text; int alpha; };
    for (const auto& c : { Case { 0, 0, "Dry: 50% Wet: 50%", 255 }, Case { 30, 0, "Dry: 3% Wet: 97%", 255 },
                           Case { 15, 6, "Dry: 8% Wet: 92%", 255 }, Case { 54, 0, "Dry: 0% Wet: 100%", 102 },
                           Case { 60, 0, "", 0 }, Case { 180, 0, "", 0 } })
    {
        Display display;
        display.dryDb = c.dryDb;
        display.makeupDb = c.makeupDb;

        juce::String text;
        juce::Colour colour;
        EXPECT_EQ (display.getDryWetReadout (text, colour), c.alpha > 0) << c.dryDb;
        EXPECT_EQ (text, c.text);

        if (c.alpha > 0)
        {
            EXPECT_EQ (colour.withAlpha ((juce::uint8) 255).getARGB(), 0xff0582ffu);
            EXPECT_NEAR (colour.getAlpha(), c.alpha, 1) << c.dryDb;
        }

        // The readout sits in the bottom right corner, ending at x 129.
        display.setVisible (true);
        display.thresholdDb = 0.0f;   // keeps the threshold band out of the corner
        const auto image = renderComponent (display);
        EXPECT_EQ (inkIn (image, { 100, 118, 30, 12 }) > 0, c.alpha > 0) << c.dryDb;
    }
}

TEST (TranferFunctionComponent, ThresholdLineAndKneeBand)
{
    // Threshold -20 dB: the line at y 40; a 10 dB knee shades down to y 60.
    for (float knee : { 0.0f, 10.0f })
    {
        Display display;
        display.setVisible (true);
        display.kneeDb = knee;
        const auto image = renderComponent (display);

        const auto line = image.getPixelAt (5, 40);
        EXPECT_EQ (line.getAlpha(), 255);
        EXPECT_EQ (line.getRed(), 255);
        EXPECT_NEAR (line.getGreen(), 0x14, 2);
        EXPECT_EQ (alphaAt (image, 5, 39), 0);
        EXPECT_NEAR (alphaAt (image, 5, 50), knee > 0 ? 0x1e : 0, 1);
        EXPECT_EQ (alphaAt (image, 5, 61), 0);
    }
}
