/*
 * Checks the embedded artwork at two levels: for each table entry it reads the PNG header bytes
 * directly to confirm the declared size and RGBA format, then decodes the data through JUCE and
 * compares the decoded size. The later tests look images up by name and probe single pixels for
 * alpha and colour. They check that the knob strips change frame by frame, that the button caps
 * have a clickable middle inside a margin below JUCE's hit-test alpha, and that the light strips
 * stack a lit frame above an unlit one. An unknown name decodes to a null image of size 0 × 0.
 */
#include "VantreelImages.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
// One table row: the symbol's name as text, used for lookup and failure messages; its bytes and
// byte count; and the width and height its header must declare.
struct Embedded
{
    const char* name;
    const char* data;
    int size;
    int width, height;
};

// Stringizes the symbol for the name and pastes Size onto it, so one token gives both arrays. For
// example, backgroundPng yields VantreelImages::backgroundPng and
// VantreelImages::backgroundPngSize.
#define VANTREEL_IMAGE(symbol, w, h) Embedded { #symbol, VantreelImages::symbol, VantreelImages::symbol##Size, w, h }

// The test below asserts there are exactly 17 rows, so a new embedded image needs both a row here
// and that count raised.
const Embedded images[] = {
    VANTREEL_IMAGE (backgroundPng, 717, 256),
    VANTREEL_IMAGE (deltaOffPng, 58, 56),       VANTREEL_IMAGE (deltaOnPng, 58, 56),
    VANTREEL_IMAGE (bypassOffPng, 58, 56),      VANTREEL_IMAGE (bypassOnPng, 58, 56),
    VANTREEL_IMAGE (qualityOffPng, 50, 50),     VANTREEL_IMAGE (qualityOnPng, 50, 50),
    VANTREEL_IMAGE (peakRatioOffPng, 21, 52),   VANTREEL_IMAGE (peakRatioOnPng, 21, 52),
    VANTREEL_IMAGE (infoOffPng, 22, 20),        VANTREEL_IMAGE (infoOnPng, 22, 20),
    VANTREEL_IMAGE (knobStripLargePng, 70, 7000), VANTREEL_IMAGE (knobStripSmallPng, 50, 5000),
    VANTREEL_IMAGE (labelBoxPng, 50, 18),       VANTREEL_IMAGE (valueBoxPng, 55, 21),
    VANTREEL_IMAGE (ledPeakStripPng, 23, 46),   VANTREEL_IMAGE (ledRmsStripPng, 23, 46),
};

// JUCE picks the decoder from the bytes themselves. Data it cannot read gives a null image, whose
// width and height are 0, so the size checks fail instead of crashing.
juce::Image decode (const Embedded& image)
{
    return juce::ImageFileFormat::loadFrom (image.data, (size_t) image.size);
}

// Exact, case-sensitive match on the stringized symbol name. A name not in the table falls through
// to an empty image.
juce::Image decode (const char* name)
{
    for (const auto& image : images)
        if (juce::String (image.name) == name)
            return decode (image);

    return {};
}

int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}
}

TEST (Artwork, SeventeenRgbaPngsOfTheirSizes)
{
    EXPECT_EQ (std::size (images), 17u);

    for (const auto& image : images)
    {
        // IHDR: width and height (big-endian), bit depth 8, colour type 6 (RGBA), no interlace.
        ASSERT_GT (image.size, 33) << image.name;
        // PNG layout: an 8-byte signature whose bytes 1 to 3 spell PNG, then the IHDR chunk's
        // 4-byte length and 4-byte type. IHDR data therefore starts at offset 16: width at 16,
        // height at 20, bit depth at 24, colour type at 25, interlace at 28. The size check above
        // (8 + 4 + 4 + 13 + 4 CRC = 33) keeps every byte read here inside the data.
        const auto* bytes = reinterpret_cast<const unsigned char*> (image.data);
        EXPECT_EQ (juce::String::fromUTF8 (image.data + 1, 3), "PNG") << image.name;
        EXPECT_EQ ((int) juce::ByteOrder::bigEndianInt (bytes + 16), image.width) << image.name;
        EXPECT_EQ ((int) juce::ByteOrder::bigEndianInt (bytes + 20), image.height) << image.name;
        EXPECT_EQ (bytes[24], 8) << image.name;
        EXPECT_EQ (bytes[25], 6) << image.name;
        EXPECT_EQ (bytes[28], 0) << image.name;

        // A plausible header is not enough: the whole stream must also decode to the same size.
        const auto decoded = decode (image);
        EXPECT_EQ (decoded.getWidth(), image.width) << image.name;
        EXPECT_EQ (decoded.getHeight(), image.height) << image.name;
    }
}

TEST (Artwork, KnobStripsTurnFrameByFrame)
{
    for (const char* name : { "knobStripLargePng", "knobStripSmallPng" })
    {
        // The frames are stacked vertically as squares of side width. Frame f covers rows f × size
        // to f × size + size − 1, so the 70-wide large strip holds 100 frames in 7000 rows.
        const auto strip = decode (name);
        const int size = strip.getWidth();
        ASSERT_EQ (strip.getHeight(), 100 * size);

        // Counts the pixels of one frame that are nearly opaque, strongly blue and low in red
        // (alpha > 200, blue > 200, red < 60). This count is the measure of how much value arc is
        // drawn.
        auto blueIn = [&] (int frame) {
            int count = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const auto p = strip.getPixelAt (x, frame * size + y);
                    count += p.getAlpha() > 200 && p.getBlue() > 200 && p.getRed() < 60 ? 1 : 0;
                }
            return count;
        };

        // Stops at the first pixel that differs, so two identical frames cost a full scan and any
        // change returns early.
        auto differs = [&] (int a, int b) {
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (strip.getPixelAt (x, a * size + y) != strip.getPixelAt (x, b * size + y))
                        return true;
            return false;
        };

        // Every frame moves on, the value arc grows from nothing at frame 0 to the
        // full sweep at frame 99, and the corners stay clear for the background.
        for (int frame = 1; frame < 100; ++frame)
            EXPECT_TRUE (differs (frame - 1, frame)) << name << " frame " << frame;

        // Frame 0 stands for the minimum value, so it has no arc pixels at all.
        EXPECT_EQ (blueIn (0), 0) << name;
        EXPECT_LT (blueIn (25), blueIn (50));
        EXPECT_LT (blueIn (50), blueIn (99));

        // The top-left and bottom-right pixels of a frame; alpha is never negative, so a zero sum
        // means both are fully transparent.
        for (int frame : { 0, 50, 99 })
            EXPECT_EQ (alphaAt (strip, 0, frame * size) + alphaAt (strip, size - 1, frame * size + size - 1), 0) << name;
    }
}

TEST (Artwork, ButtonsCountClicksOnlyOnTheirFace)
{
    // JUCE's hit test passes only pixels whose alpha exceeds 128: the margins
    // around each cap must not, its middle must.
    for (const char* name : { "deltaOffPng", "deltaOnPng", "bypassOffPng", "bypassOnPng", "qualityOffPng",
                              "qualityOnPng", "peakRatioOffPng", "peakRatioOnPng", "infoOffPng", "infoOnPng" })
    {
        const auto image = decode (name);
        const int w = image.getWidth(), h = image.getHeight();

        // The four corner pixels of the image, where the margin around the cap lies.
        for (auto [x, y] : { std::pair { 0, 0 }, { w - 1, 0 }, { 0, h - 1 }, { w - 1, h - 1 } })
            EXPECT_LE (alphaAt (image, x, y), 128) << name << " at " << x << "," << y;

        // Integer division picks the middle pixel, for example (25, 25) for a 50 × 50 image.
        EXPECT_GT (alphaAt (image, w / 2, h / 2), 128) << name;
    }

    // The wide buttons have a margin all round their cap.
    for (const char* name : { "deltaOffPng", "bypassOnPng" })
    {
        // The second-to-last row, checked across its full width, is the margin below the cap.
        const auto image = decode (name);
        for (int x = 0; x < image.getWidth(); ++x)
            EXPECT_LE (alphaAt (image, x, image.getHeight() - 2), 128) << name << " bottom margin at " << x;
    }
}

TEST (Artwork, LightStripsLitAboveUnlitBelow)
{
    // blue chooses which channel must dominate the glow: blue for the peak strip, red for the RMS
    // strip, with the other channel kept under 100.
    struct Case { const char* name; bool blue; };
    for (const auto& c : { Case { "ledPeakStripPng", true }, Case { "ledRmsStripPng", false } })
    {
        // Each strip is 23 wide and 46 high: the lit frame in rows 0 to 22, the unlit frame in
        // rows 23 to 45.
        const auto strip = decode (c.name);

        // Lit half: a glow within pixels 2 to 21 around a light centre in the strip's colour.
        for (int i = 0; i < 23; ++i)
        {
            // Row 0, row 22, column 0 and column 22 of the lit frame must all be transparent,
            // leaving the glow inside pixels 1 to 21.
            EXPECT_EQ (alphaAt (strip, i, 0) + alphaAt (strip, i, 22) + alphaAt (strip, 0, i) + alphaAt (strip, 22, i), 0)
                << c.name;
        }

        // (11, 11) is the middle of the 23 × 23 lit frame. (11, 5) lies six rows above it, inside
        // the glow.
        const auto centre = strip.getPixelAt (11, 11), glow = strip.getPixelAt (11, 5);
        EXPECT_EQ (centre.getAlpha(), 255) << c.name;
        EXPECT_GT (centre.getBrightness(), 0.8f) << c.name;
        EXPECT_GT (glow.getAlpha(), 0) << c.name;
        EXPECT_GT (c.blue ? glow.getBlue() : glow.getRed(), 200) << c.name;
        EXPECT_LT (c.blue ? glow.getRed() : glow.getBlue(), 100) << c.name;

        // Unlit half: a dark dot in pixels 8 to 15, transparent elsewhere.
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 23; ++x)
            {
                // Dot bounds are in the unlit frame's own coordinates; 23 is added to y when
                // sampling.
                const bool inDot = x >= 8 && x <= 15 && y >= 8 && y <= 15;
                if (! inDot)
                {
                    EXPECT_EQ (alphaAt (strip, x, 23 + y), 0) << c.name << " at " << x << "," << y;
                }
            }

        // (11, 34) is the unlit frame's middle: row 23 + 11.
        EXPECT_EQ (alphaAt (strip, 11, 34), 255) << c.name;
        EXPECT_LT (strip.getPixelAt (11, 34).getBrightness(), 0.25f) << c.name;
    }
}
