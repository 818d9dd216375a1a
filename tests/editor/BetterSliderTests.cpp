#include "BetterSlider.h"
#include "EditorTestSupport.h"
#include "LookAndFeelCustom2.h"
#include "VantreelImages.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
// Writes a marker and the value, so the test sees both what the function got
// (including that the string started empty) and that its text is used as is.
void markedText (double value, juce::String& text)
{
    text << "<" << juce::String (value, 3) << " u>";
}

void wideText (double, juce::String& text)
{
    text = "WWWWWWWWWWWWWWWWWWWWWWWW";
}
}

TEST (BetterSlider, TextComesFromItsFunctionOrTwoDecimals)
{
    BetterSlider slider ("threshold");
    EXPECT_EQ (slider.valueTextFunction, nullptr);

    struct Case { double value; BetterSlider::ValueTextFunction function; const char* text; };
    for (const auto& c : { Case { 0.5, nullptr, "0.50" }, Case { 1.0, nullptr, "1.00" }, Case { 0.0, nullptr, "0.00" },
                           Case { 0.5, markedText, "<0.500 u>" }, Case { 0.125, markedText, "<0.125 u>" } })
    {
        slider.valueTextFunction = c.function;
        EXPECT_EQ (slider.getTextFromValue (c.value), c.text);
    }
}

TEST (BetterSlider, TextBoxShowsTheFunctionsText)
{
    auto textBoxText = [] (juce::Slider& slider) {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();
        return juce::String ("(no text box)");
    };

    BetterSlider slider ("outGain");
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 50, 18);
    slider.valueTextFunction = markedText;
    slider.setRange (0.0, 1.0, 0.0);   // refreshes the text box, as the editor relies on
    EXPECT_EQ (textBoxText (slider), "<0.000 u>");

    slider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_EQ (textBoxText (slider), "<0.250 u>");
}

TEST (LookAndFeelCustom2, ValueBoxImageAtTopLeftAndTextSqueezedIntoTheBox)
{
    juce::Image box (juce::Image::ARGB, 55, 21, false);
    box.clear (box.getBounds(), juce::Colour (0xff00ff00));
    ScopedCachedImage cached (VantreelImages::valueBoxPng, box);

    LookAndFeelCustom2 laf;
    BetterSlider slider ("keyStereoDiff");
    slider.valueTextFunction = wideText;

    auto draw = [&] (bool enabled) {
        slider.setEnabled (enabled);
        return render (80, 30, [&] (juce::Graphics& g) {
            laf.drawRotarySlider (g, 5, 5, 80, 30, 0.3f, 0.0f, 1.0f, slider);
        });
    };

    const auto image = draw (true);

    // The image stays 55 x 21 at (0, 0) whatever the box size and the x/y arguments.
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff00ff00u);
    EXPECT_EQ (image.getPixelAt (54, 20).getARGB(), 0xff00ff00u);
    EXPECT_EQ (alphaAt (image, 2, 25), 0) << "not stretched to the box height";

    // The text is centred in the whole 80 x 30 area on one line, squeezed to fit.
    EXPECT_GT (inkIn (image, { 56, 8, 24, 15 }), 0);
    EXPECT_GT (inkIn (image, { 76, 8, 4, 15 }), 0) << "reaches the right edge of the area";
    EXPECT_EQ (inkIn (image, { 56, 0, 24, 7 }), 0) << "one line";
    EXPECT_EQ (inkIn (image, { 56, 24, 24, 6 }), 0) << "one line";

    // A disabled value box draws the same.
    const auto disabled = draw (false);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ (disabled.getPixelAt (x, y).getARGB(), image.getPixelAt (x, y).getARGB()) << x << "," << y;
}
