// The mono editor's stereo-difference box: it shows the stored value but
// takes no input.

#include "CorlathAudioProcessor.h"
#include "CorlathAudioProcessorEditor.h"
#include "EditorTestSupport.h"
#include "ParameterIndex.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vantreel;

// Stops compilation unless VANTREEL_MONO is set, since these expectations hold only for the mono
// editor.
static_assert (VANTREEL_MONO, "these tests run against the mono build of the editor");

namespace
{
class MonoEditor : public ::testing::Test
{
protected:
    // The fresh home is set up before the processor exists, and the editor is then built on that
    // processor.
    void SetUp() override
    {
        test::useFreshHome();
        processor = std::make_unique<CorlathAudioProcessor>();
        editor = std::make_unique<CorlathAudioProcessorEditor> (*processor);
    }

    // Destroys the editor and the processor in the reverse order of their creation, then sets the
    // default look and feel back to the shared test one.
    void TearDown() override
    {
        editor.reset();
        processor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (&editortest::lookAndFeel());
    }

    // The mouse gestures a user makes on a slider, delivered to it directly
    // (there is no display to route them).
    static void dragDoubleClickAndScroll (juce::Slider& slider)
    {
        // Every event shares one time and one mouse-down position. The drag moves 70 pixels
        // upward, from y 10 to y -60.
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> start (20.0f, 10.0f), end (20.0f, -60.0f);
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

        auto event = [&] (juce::Point<float> at, int clicks, bool dragged)
        {
            return juce::MouseEvent (source, at, left, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider,
                                     now, start, now, clicks, dragged);
        };

        slider.mouseDown (event (start, 1, false));
        slider.mouseDrag (event (end, 1, true));
        slider.mouseUp (event (end, 1, true));
        slider.mouseDoubleClick (event (start, 2, false));

        // One wheel step with a vertical delta of 1.
        juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };
        slider.mouseWheelMove (event (start, 0, false), wheel);
    }

    std::unique_ptr<CorlathAudioProcessor> processor;
    std::unique_ptr<CorlathAudioProcessorEditor> editor;
};
} // namespace

TEST_F (MonoEditor, StereoDiffBoxShowsTheHostValueDimmed)
{
    auto& box = editor->keyStereoDiff;
    EXPECT_FALSE (box.isEnabled());
    EXPECT_NEAR (box.getAlpha(), 0.3f, 0.003f);

    processor->setParameter (keyStereoDiffParam, 0.25f);
    // Running the editor's timer once is enough for the box to show the new parameter value.
    editor->timerCallback();

    EXPECT_EQ (box.getValue(), 0.25);
    // 0.25 must read back as 25.0 %, and the box keeps its dimmed alpha of about 0.3.
    EXPECT_EQ (box.getTextFromValue (box.getValue()), "25.0 %");
    EXPECT_NEAR (box.getAlpha(), 0.3f, 0.003f);
}

TEST_F (MonoEditor, StereoDiffBoxIgnoresTheMouse)
{
    processor->setParameter (keyStereoDiffParam, 0.25f);
    processor->setParameter (thresholdParam, 0.25f);
    editor->timerCallback();

    // The same gestures move an enabled box: they are real input.
    dragDoubleClickAndScroll (editor->threshold);
    // An ASSERT rather than an EXPECT: if the gestures fail to move an enabled slider, the check
    // on the disabled box would prove nothing.
    ASSERT_NE (processor->getParameter (thresholdParam), 0.25f);

    dragDoubleClickAndScroll (editor->keyStereoDiff);
    EXPECT_EQ (processor->getParameter (keyStereoDiffParam), 0.25f);
    EXPECT_EQ (editor->keyStereoDiff.getValue(), 0.25);
}
