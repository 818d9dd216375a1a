/*
 * Checks the custom look and feel by drawing into images and reading back single pixels. For the
 * knob, coded strips are registered under the strip image keys, so each pixel reveals which strip,
 * which frame and which of that frame's pixels landed where. The label and tick box tests probe
 * fixed points for a plate or a colour. The toggle button test uses a subclass that records the
 * tick box rectangle instead of drawing it, so all remaining ink is caption. The font test
 * compares ink between plain and bold text.
 */
#include "EditorTestSupport.h"
#include "VantreelImages.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
// A strip whose pixel (x, y) of frame k reads (red = k + tag, green = x, blue = y).
juce::Image codedStrip (int frameSize, int tag)
{
    // One frameSize x frameSize frame per value step, 100 frames stacked top to bottom; the tags
    // keep red inside a byte: 0..99 for the large strip and 100..199 for the small one.
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * 100, false);

    for (int k = 0; k < 100; ++k)
        for (int y = 0; y < frameSize; ++y)
            for (int x = 0; x < frameSize; ++x)
                strip.setPixelAt (x, k * frameSize + y, juce::Colour ((juce::uint8) (k + tag), (juce::uint8) x, (juce::uint8) y));

    return strip;
}

struct KnobCase
{
    int width, height;
    double value;
    int frameTag;          // 0: large strip, 100: small strip
    // Relative to the drawing area; it may be negative, as in (-1, 0), which the 2-pixel margin in
    // the render makes visible.
    juce::Point<int> at;   // where the frame's top-left pixel lands
};

class KnobDrawing : public ::testing::TestWithParam<KnobCase>
{
protected:
    ScopedCachedImage large { VantreelImages::knobStripLargePng, codedStrip (70, 0) };
    ScopedCachedImage small { VantreelImages::knobStripSmallPng, codedStrip (50, 100) };
};
}

TEST_P (KnobDrawing, PicksStripFrameAndPosition)
{
    const auto& c = GetParam();

    juce::Slider slider;
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (c.value, juce::dontSendNotification);

    const auto image = render (c.width + 4, c.height + 4, [&] (juce::Graphics& g) {
        g.setOrigin (2, 2);   // spare pixels around the area show a frame drawn off it
        lookAndFeel().drawRotarySlider (g, 0, 0, c.width, c.height, 0.0f, 0.0f, 0.0f, slider);
    });

    // The tag alone tells which strip the test expects, so the frame size follows from it.
    const int frameSize = c.frameTag == 0 ? 70 : 50;
    const auto first = image.getPixelAt (c.at.x + 2, c.at.y + 2);
    // The frame's last pixel is at at + frameSize - 1, shifted by the 2-pixel origin.
    const auto last = image.getPixelAt (c.at.x + 1 + frameSize, c.at.y + 1 + frameSize);

    // Frame index is ceil(99 * value): 0.001 gives ceil(0.099) = 1, so any value above zero leaves
    // frame 0; 0.5 gives 50, 1.0 gives 99.
    EXPECT_EQ (first.getRed(), c.frameTag + (int) std::ceil (99.0 * c.value)) << "strip and frame";
    EXPECT_EQ (first.getGreen(), 0) << "frame's left column lands at " << c.at.x;
    EXPECT_EQ (first.getBlue(), 0) << "frame's top row lands at " << c.at.y;
    EXPECT_EQ (last.getGreen(), frameSize - 1) << "drawn W x W, unscaled";
    EXPECT_EQ (last.getBlue(), frameSize - 1);
    // The column just past the frame's right edge stays transparent, so only one frame's width is
    // drawn.
    EXPECT_EQ (alphaAt (image, c.at.x + 2 + frameSize, c.at.y + 2), 0);
}

// Width 70 takes the large strip at the corner; widths 50, 69 and 71 take the small one, with a 71
// x 100 area putting its frame at (-1, 14).
INSTANTIATE_TEST_SUITE_P (LookAndFeelCustom, KnobDrawing, ::testing::Values (
    KnobCase { 70, 68, 0.0,   0,   { 0, 0 } },
    KnobCase { 70, 68, 0.001, 0,   { 0, 0 } },
    KnobCase { 70, 68, 0.5,   0,   { 0, 0 } },
    KnobCase { 70, 68, 1.0,   0,   { 0, 0 } },
    KnobCase { 50, 50, 0.0,   100, { -1, 0 } },
    KnobCase { 50, 50, 0.5,   100, { -1, 0 } },
    KnobCase { 69, 68, 0.25,  100, { 0, 0 } },
    KnobCase { 71, 100, 0.75, 100, { -1, 14 } }));

TEST (LookAndFeelCustom, LabelPlateOnlyBehindFiftyPixelLabels)
{
    // An opaque green plate of the 50 x 18 size, so any alpha of 255 comes from it.
    juce::Image plate (juce::Image::ARGB, 50, 18, false);
    plate.clear (plate.getBounds(), juce::Colour (0xff00ff00));
    ScopedCachedImage cached (VantreelImages::labelBoxPng, plate);

    // Widths 49 and 51 bracket the one width that should get a plate.
    for (int width : { 49, 50, 51 })
    {
        juce::Label label;
        label.setSize (width, 18);
        const auto image = render (60, 20, [&] (juce::Graphics& g) { lookAndFeel().drawLabel (g, label); });

        const bool drawn = width == 50;
        // Row 0 stays empty because the plate sits one row down: (0, 1) is its first pixel and
        // (49, 18) its last, below the 18-pixel label.
        EXPECT_EQ (alphaAt (image, 10, 0), 0) << width;
        EXPECT_EQ (alphaAt (image, 0, 1), drawn ? 255 : 0) << width;
        EXPECT_EQ (alphaAt (image, 49, 18), drawn ? 255 : 0) << "one pixel down: last row below the label";
        // Column 50 stays empty in every case, so the plate is never widened with the label.
        EXPECT_EQ (alphaAt (image, 50, 10), 0) << width;
    }
}

namespace
{
struct TickBoxCall { float x, y, w, h; };

// Overrides drawTickBox only to store its last rectangle, so drawToggleButton's layout can be read
// without any tick ink.
class RecordingLookAndFeel : public LookAndFeelCustom
{
public:
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool, bool, bool, bool) override
    {
        call = { x, y, w, h };
    }

    TickBoxCall call {};
};
}

TEST (LookAndFeelCustom, ToggleButtonGeometry)
{
    RecordingLookAndFeel laf;

    struct Case { int width, height; TickBoxCall expected; };
    // A 20-pixel button gets a 16-pixel tick box at (4, 2); a 40-pixel one gets 20 pixels at (4,
    // 10), centred vertically.
    for (const auto& c : { Case { 130, 20, { 4, 2, 16, 16 } }, Case { 130, 40, { 4, 10, 20, 20 } } })
    {
        juce::ToggleButton button ("HHHHHHHH");
        button.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        button.setSize (c.width, c.height);

        const auto image = render (c.width, c.height, [&] (juce::Graphics& g) {
            laf.drawToggleButton (g, button, false, false);
        });

        EXPECT_EQ (laf.call.x, c.expected.x);
        EXPECT_EQ (laf.call.y, c.expected.y);
        EXPECT_EQ (laf.call.w, c.expected.w);
        EXPECT_EQ (laf.call.h, c.expected.h);

        // The caption stays in (tickWidth + 5, 4, width - tickWidth - 7, height - 8), left-aligned.
        const int tickWidth = (int) c.expected.w;
        const juce::Rectangle<int> captionBox (tickWidth + 5, 4, c.width - tickWidth - 7, c.height - 8);
        EXPECT_GT (inkIn (image, captionBox), 0);
        // The recorder draws no tick box, so all ink is caption; equal totals mean none falls
        // outside the box.
        EXPECT_EQ (inkIn (image, image.getBounds()), inkIn (image, captionBox));
        // Ink in the box's first 4 columns shows left alignment.
        EXPECT_GT (inkIn (image, captionBox.withWidth (4)), 0) << "starts at the left of its box";
    }
}

TEST (LookAndFeelCustom, TickBoxColours)
{
    juce::ToggleButton owner;

    // Drawn 90 x 90, so one unit of the 9 x 9 layout is 10 pixels: (50, 70) lies in the
    // box away from the tick and outline, (30, 60) on the tick.
    struct Case { bool ticked, enabled; juce::uint32 fill, tick; };
    for (const auto& c : { Case { true, true, 0xff555555, 0xffffffff }, Case { true, false, 0x19d3d3d3, 0xff808080 },
                           Case { false, true, 0xff555555, 0xff555555 } })
    {
        const auto image = render (90, 90, [&] (juce::Graphics& g) {
            lookAndFeel().drawTickBox (g, owner, 0.0f, 0.0f, 90.0f, 90.0f, c.ticked, c.enabled, false, false);
        });

        // Fill alpha must match exactly while red is allowed 12 of slack; the tick pixel must
        // match in full, and unticked it shows the fill.
        const auto fill = image.getPixelAt (50, 70), tick = image.getPixelAt (30, 60);
        EXPECT_EQ (fill.getAlpha(), juce::Colour (c.fill).getAlpha());
        EXPECT_NEAR (fill.getRed(), juce::Colour (c.fill).getRed(), 12);
        EXPECT_EQ (tick.getARGB(), c.tick);
    }
}

TEST (LookAndFeelCustom, ArialResolvesToAMetricTwinWithRealBold)
{
    // The check needs that metric-compatible face, so it is skipped where the font is absent.
    if (! juce::Font::findAllTypefaceNames().contains ("Liberation Sans"))
        GTEST_SKIP() << "fonts-liberation is not installed";

    const juce::Font plain ("Arial", 12.0f, juce::Font::plain), bold ("Arial", 12.0f, juce::Font::bold);
    EXPECT_EQ (plain.getTypefacePtr()->getName(), "Liberation Sans");
    EXPECT_EQ (bold.getTypefacePtr()->getStyle(), "Bold");

    auto ink = [] (const juce::Font& font) {
        const auto image = render (200, 20, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawSingleLineText ("Threshold 12 dB", 2, 15);
        });
        return inkIn (image, image.getBounds());
    };

    EXPECT_GT (ink (plain), 0);
    // Bold must leave over 20% more ink than plain on the same text.
    EXPECT_GT ((double) ink (bold), 1.2 * (double) ink (plain));
}
