/*
 * Runs the plug-in's editor against a real processor. Each test gets a fresh settings home, a
 * processor whose listener logs what a host would be told, and a new editor. tick() calls the
 * editor's timer callback directly, so refreshes happen exactly when a test asks.
 * deliverPendingMessages() runs JUCE's queue so that asynchronous clicks land. The tests cover
 * layout and control set-up; edits passing from controls to processor and host; ticks copying
 * processor state into controls and displays without echoing it back; meter holds, lights and
 * dimming; look-and-feel ownership; and the slider mode kept in the global settings file. A change
 * is followed by a tick before the display is read.
 */
#include "CorlathAudioProcessor.h"
#include "CorlathAudioProcessorEditor.h"
#include "EditorTestSupport.h"
#include "GlobalSettings.h"
#include "InfoScreenSettingsTab.h"
#include "ParameterText.h"
#include "TestHome.h"
#include "VantreelImages.h"

#include "InfoScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#ifndef VANTREEL_MONO
 // Without a definition the stereo build is assumed. The setting decides whether ControlAlphas
 // expects the stereo-difference box to stay dimmed.
 #define VANTREEL_MONO 0
#endif

// JUCE's Linux message queue; the plug-in wrapper drives it the same way.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

using namespace editortest;
using namespace vantreel;

namespace
{
// Delivers every message posted so far (clicks, change messages).
void deliverPendingMessages()
{
    // Passing true makes the call return false once the queue is empty, ending the loop. The
    // 100000 cap stops a message that keeps posting more from hanging the run.
    for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

// What the host sees of the editor's parameter changes.
struct ParameterLog : juce::AudioProcessorListener
{
    struct Change { int index; float value; };

    // Changes are appended in arrival order, so back() is always the most recent notification.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Change> changes;
};

class EditorWindow : public ::testing::Test
{
protected:
    // Draining first keeps messages left by an earlier test from reaching this test's editor. The
    // listener is added before the editor is built.
    void SetUp() override
    {
        deliverPendingMessages();   // whatever earlier tests left behind
        home = test::useFreshHome();
        processor = std::make_unique<CorlathAudioProcessor>();
        processor->addListener (&log);
        editor = std::make_unique<CorlathAudioProcessorEditor> (*processor);
    }

    // The editor goes first because it refers to the processor, and the listener is detached
    // before the processor is destroyed.
    void TearDown() override
    {
        editor.reset();
        processor->removeListener (&log);
        processor.reset();

        // The editor leaves JUCE's own default behind; the other tests of
        // this run draw with ours.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel());
    }

    // Runs the refresh synchronously instead of waiting for the 50 ms timer, so each step's effect
    // can be read at once.
    void tick() { editor->timerCallback(); }

    // Acts like host automation: the parameter is set on the processor, and then the editor
    // refreshes from it.
    void setAndTick (int index, float value)
    {
        processor->setParameter (index, value);
        tick();
    }

    juce::File home;
    ParameterLog log;
    std::unique_ptr<CorlathAudioProcessor> processor;
    std::unique_ptr<CorlathAudioProcessorEditor> editor;
};
}

//==============================================================================
TEST_F (EditorWindow, ChildrenInStackingOrderAtTheirPlaces)
{
    // One row taller than the 717 × 256 background image; the paint test below checks that this
    // extra row stays blank.
    EXPECT_EQ (editor->getWidth(), 717);
    EXPECT_EQ (editor->getHeight(), 257);

    // The window's designed layout, written out here rather than taken from
    // the editor: the twelve sliders in set-up order, then the other children
    // in the order they are added, which is also the stacking order.
    struct Child { const char* name; juce::Rectangle<int> bounds; bool visible; };
    // A child added, removed or reordered must be changed here at its stacking position, because
    // the count and every index are checked.
    const Child expected[] = {
        { "threshold",      {  94,  28,  70,  86 }, true },
        { "peakCrest",      { 170,  39,  50,  68 }, true },
        { "ratio",          { 311,  28,  70,  86 }, true },
        { "softKnee",       { 230,  39,  50,  68 }, true },
        { "makeupSlider",   { 635,  28,  70,  86 }, true },
        { "attack",         { 121, 155,  70,  86 }, true },
        { "releasePeak",    { 207, 155,  70,  86 }, true },
        { "releaseRMS",     { 285, 155,  70,  86 }, true },
        { "dryMix",         { 644, 133,  50,  68 }, true },
        { "keyHPFrequency", {  17, 103,  50,  68 }, true },
        { "outGain",        { 642, 223,  55,  21 }, true },
        { "keyStereoDiff",  {  15, 223,  55,  21 }, true },
        { "keyHPSlope",     {  15,  59,  55,  21 }, true },
        { "deltaButton",    { 507, 197,  58,  56 }, true },
        { "bypassButton",   { 565, 197,  58,  56 }, true },
        { "qualityButton",  { 400, 197,  50,  50 }, true },
        { "peakRatioButton",{ 286,  37,  21,  52 }, true },
        { "infoButton",     { 465, 212,  22,  20 }, true },
        { "transferFunction",    { 413, 50, 130, 130 }, true },
        { "reductionMeterScale", { 549, 47,  25, 133 }, true },
        { "reductionMeter",      { 576, 52,  30, 130 }, true },
        { "peakled",        { 264, 133,  23,  23 }, true },
        { "rmsled",         { 274, 133,  23,  23 }, true },
        { "infoScreen",     { 405,  40, 210, 145 }, false },
    };

    // An exact count, so no extra child may appear even at the end.
    ASSERT_EQ (editor->getNumChildComponents(), (int) std::size (expected));

    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        auto* child = editor->getChildComponent (i);
        EXPECT_EQ (child->getName(), expected[i].name) << i;
        EXPECT_EQ (child->getBounds(), expected[i].bounds) << expected[i].name;
        EXPECT_EQ (child->isVisible(), expected[i].visible) << expected[i].name;
    }

    // The RMS light draws strip variant 1 and the peak light variant 0.
    EXPECT_EQ (editor->rmsled.stripVariant, 1);
    EXPECT_EQ (editor->peakled.stripVariant, 0);
    // Before any tick the slope box shows Off; its fourth item, at index 3, is the steepest slope.
    EXPECT_EQ (editor->keyHPSlope.getText(), "Off");
    EXPECT_EQ (editor->keyHPSlope.getNumItems(), 4);
    EXPECT_EQ (editor->keyHPSlope.getItemText (3), "12dB/Oct");
    EXPECT_FALSE (editor->keyHPSlope.getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (editor->transferFunction.getWantsKeyboardFocus());
    EXPECT_TRUE (editor->isTimerRunning());
    // The timer the tick() helper stands in for fires every 50 ms.
    EXPECT_EQ (editor->getTimerInterval(), 50);
}

TEST_F (EditorWindow, SliderSetUp)
{
    // valueBox marks the two sliders drawn as value boxes: no text box, and lookAndFeelCustom2 in
    // place of lookAndFeelCustom.
    struct Expected { BetterSlider& slider; bool valueBox; double interval; double doubleClickValue; const char* textOfZero; };
    const Expected table[] = {
        { editor->threshold,      false, 0.0,   0.0,    nullptr },
        { editor->peakCrest,      false, 0.0,   0.5,    nullptr },
        { editor->softKnee,       false, 0.001, 0.155,  nullptr },
        { editor->ratio,          false, 0.0,   0.5,    nullptr },
        { editor->attack,         false, 0.0,   0.275,  nullptr },
        { editor->releasePeak,    false, 0.0,   0.4174, nullptr },
        { editor->releaseRMS,     false, 0.0,   0.497,  nullptr },
        { editor->makeupSlider,   false, 0.0,   0.5,    nullptr },
        { editor->dryMix,         false, 0.0,   0.0,    nullptr },
        { editor->keyHPFrequency, false, 0.0,   0.425,  nullptr },
        { editor->outGain,        true,  0.0,   0.5,    nullptr },
        { editor->keyStereoDiff,  true,  0.0,   1.0,    nullptr },
    };

    // Row k is slider k of getParameterSliders and also parameter k, which the first check inside
    // the loop relies on.
    for (int k = 0; k < 12; ++k)
    {
        auto& e = table[k];
        auto& s = e.slider;
        SCOPED_TRACE (s.getName().toStdString());

        EXPECT_EQ (editor->getParameterSliders()[(size_t) k], &s);
        EXPECT_EQ (s.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (s.getTextBoxPosition(), e.valueBox ? juce::Slider::NoTextBox : juce::Slider::TextBoxBelow);
        if (! e.valueBox)
        {
            EXPECT_EQ (s.getTextBoxWidth(), 50);
            EXPECT_EQ (s.getTextBoxHeight(), 18);
        }
        EXPECT_FALSE (s.isTextBoxEditable());
        EXPECT_EQ (&s.getLookAndFeel(), e.valueBox ? static_cast<juce::LookAndFeel*> (&editor->lookAndFeelCustom2)
                                                   : static_cast<juce::LookAndFeel*> (&editor->lookAndFeelCustom));
        EXPECT_EQ (s.getMinimum(), 0.0);
        EXPECT_EQ (s.getMaximum(), 1.0);
        EXPECT_EQ (s.getInterval(), e.interval);
        EXPECT_TRUE (s.isDoubleClickReturnEnabled());
        EXPECT_EQ (s.getDoubleClickReturnValue(), e.doubleClickValue);
        EXPECT_TRUE (s.getVelocityBasedMode());          // the settings file says "velocity"
        EXPECT_EQ (s.getVelocitySensitivity(), 1.0);
        EXPECT_EQ (s.getVelocityThreshold(), 1);
        EXPECT_EQ (s.getVelocityOffset(), 0.02);
        EXPECT_FALSE (s.getVelocityModeIsSwappable());
        EXPECT_EQ (s.getMouseDragSensitivity(), 400);
        // Before the first tick every slider still sits at 0, whatever the processor's parameters
        // are.
        EXPECT_EQ (s.getValue(), 0.0);

        // The parameter's own text of 0 from the start.
        juce::String text;
        // The slider's text must come from the same value-to-text function as parameter k, so the
        // slider shows the parameter's own units.
        getValueToTextFunction (k) (0.0, text);
        EXPECT_EQ (s.getTextFromValue (0.0), text);
    }

    // Soft knee snaps to steps of 0.001.
    editor->softKnee.setValue (0.1234, juce::dontSendNotification);
    // With an interval of 0.001, 0.1234 snaps to 0.123.
    EXPECT_DOUBLE_EQ (editor->softKnee.getValue(), 0.123);
}

TEST_F (EditorWindow, SliderModeOfTheSettingsFileAtOpening)
{
    // The fixture's editor is dropped so that each case's editor is the only one open while its
    // sliders are read.
    editor.reset();

    struct Case { const char* mode; bool velocity; };
    // At opening, the mode is compared with velocity regardless of case: VeLoCiTy selects velocity
    // dragging, while empty, linear or unknown text selects linear. The setter tested further down
    // uses the opposite rule.
    for (const auto& c : { Case { "velocity", true }, Case { "VeLoCiTy", true }, Case { "linear", false },
                           Case { "", false }, Case { "fast", false } })
    {
        processor->sliderMode = c.mode;
        CorlathAudioProcessorEditor e (*processor);

        for (auto* s : e.getParameterSliders())
            EXPECT_EQ (s->getVelocityBasedMode(), c.velocity) << c.mode;
    }
}

TEST_F (EditorWindow, DefaultLookAndFeelWhileOpenJuceOwnAfterwards)
{
    // While open, the editor installs its own look-and-feel as the process default, and its
    // children draw through it.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor->lookAndFeelCustom);
    EXPECT_EQ (&editor->deltaButton.getLookAndFeel(), &editor->lookAndFeelCustom);
    EXPECT_EQ (&editor->keyHPSlope.getLookAndFeel(), &editor->lookAndFeelCustom);

    // The editor opened last wins; closing it leaves JUCE's own default, also
    // for the editor still open.
    auto second = std::make_unique<CorlathAudioProcessorEditor> (*processor);
    // Building a second editor moves the default to that editor's look-and-feel.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &second->lookAndFeelCustom);

    second.reset();
    auto& fallback = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (&fallback, &editor->lookAndFeelCustom);
    // After the second editor closes, the default is JUCE's own LookAndFeel_V4 and not the first
    // editor's look-and-feel, even though the first is still open.
    EXPECT_NE (dynamic_cast<juce::LookAndFeel_V4*> (&fallback), nullptr);
}

TEST_F (EditorWindow, PaintsTheBackgroundButNotTheBottomRow)
{
    // getFromMemory goes through the image cache, so this is the same decoded background the
    // editor draws.
    const auto background = juce::ImageCache::getFromMemory (VantreelImages::backgroundPng,
                                                              VantreelImages::backgroundPngSize);
    tick();
    // Painted with all children, the way the window appears on screen.
    const auto window = render (717, 257, [&] (juce::Graphics& g) { editor->paintEntireComponent (g, true); });

    // Corners lie outside every control.
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (716, 0), juce::Point<int> (3, 255), juce::Point<int> (716, 255) })
        EXPECT_EQ (window.getPixelAt (p.x, p.y), background.getPixelAt (p.x, p.y)) << p.toString();

    // Row 256 lies below the 256-row background, and nothing may draw there.
    EXPECT_EQ (inkIn (window, { 0, 256, 717, 1 }), 0);
}

//==============================================================================
TEST_F (EditorWindow, UserEditsReachTheProcessorAndTheHost)
{
    // Slider k edits parameter k.
    for (int k = 0; k < 12; ++k)
    {
        log.changes.clear();
        // Values 0.10, 0.15 … 0.65 differ for every k, so a slider wired to the wrong parameter is
        // caught.
        const float value = 0.1f + 0.05f * (float) k;
        editor->getParameterSliders()[(size_t) k]->setValue (value, juce::sendNotificationSync);

        EXPECT_FLOAT_EQ (processor->getParameter (k), value) << k;
        ASSERT_FALSE (log.changes.empty()) << k;
        EXPECT_EQ (log.changes.back().index, k);
        EXPECT_FLOAT_EQ (log.changes.back().value, value);
    }

    // Key slope items.
    struct SlopeCase { int id; float value; };
    // Item ids 1 to 4 map to 0.0, 0.1, 0.2 and 0.3. The ids are taken out of order so that every
    // selection is a real change.
    for (const auto& c : { SlopeCase { 4, 0.3f }, SlopeCase { 2, 0.1f }, SlopeCase { 3, 0.2f }, SlopeCase { 1, 0.0f } })
    {
        editor->keyHPSlope.setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (processor->getParameter (keyHPSlopeParam), c.value) << c.id;
        EXPECT_EQ (log.changes.back().index, (int) keyHPSlopeParam);
    }

    // Image buttons toggle on a click; the click goes out as 1 or 0.
    struct ButtonCase { juce::Button& button; int index; };
    for (const auto& c : { ButtonCase { editor->deltaButton, deltaParam }, ButtonCase { editor->bypassButton, bypassParam },
                           ButtonCase { editor->qualityButton, qualityParam }, ButtonCase { editor->peakRatioButton, peakRatioParam } })
    {
        // Each button starts off, so two clicks turn it on and then back off, leaving the state as
        // it was found.
        for (float expected : { 1.0f, 0.0f })
        {
            // The click is posted as a message, so the parameter only changes once the queue is
            // delivered.
            c.button.triggerClick();
            deliverPendingMessages();
            EXPECT_EQ (processor->getParameter (c.index), expected) << c.button.getName();
            EXPECT_EQ (log.changes.back().index, c.index);
            EXPECT_EQ (log.changes.back().value, expected);
        }
    }

    // A click on the meter or its scale steps the meter scale.
    for (float expected : { 0.25f, 0.5f, 0.75f, 0.0f })
    {
        (expected == 0.5f ? static_cast<juce::Button&> (editor->reductionMeterScale)
                          : static_cast<juce::Button&> (editor->reductionMeter)).triggerClick();
        deliverPendingMessages();
        EXPECT_EQ (processor->getParameter (meterScaleParam), expected);
        EXPECT_EQ (log.changes.back().index, (int) meterScaleParam);
    }
}

TEST_F (EditorWindow, InfoButtonSwapsTheInfoScreenForTheDisplays)
{
    // Each click toggles the view, starting from the displays: the first click shows the info
    // screen and the second restores the displays.
    for (bool on : { true, false })
    {
        editor->infoButton.triggerClick();
        deliverPendingMessages();

        EXPECT_EQ (editor->infoScreen.isVisible(), on);
        EXPECT_EQ (editor->transferFunction.isVisible(), ! on);
        EXPECT_EQ (editor->reductionMeter.isVisible(), ! on);
        EXPECT_EQ (editor->reductionMeterScale.isVisible(), ! on);
    }

    // Toggling the info screen is not a parameter, so the host hears nothing.
    EXPECT_TRUE (log.changes.empty());
}

//==============================================================================
TEST_F (EditorWindow, RefreshCopiesHostChangesWithoutEchoingThem)
{
    // These values, 0.05 to 0.6, are set directly on the processor as a host would set them, not
    // through the controls.
    for (int k = 0; k < 12; ++k)
        processor->setParameter (k, 0.05f * (float) (k + 1));

    tick();

    // Soft knee snaps to 0.001 steps, so it can sit up to half a step from the value set; the
    // other sliders must match almost exactly.
    for (int k = 0; k < 12; ++k)
        EXPECT_NEAR (editor->getParameterSliders()[(size_t) k]->getValue(), 0.05 * (k + 1), k == softKneeParam ? 0.0005 : 1e-6) << k;

    struct SlopeCase { float value; int id; };
    // Values between steps select the lower item: 0.05 shows Off (id 1), 0.15 shows id 2 and 0.333
    // shows id 4.
    for (const auto& c : { SlopeCase { 0.05f, 1 }, SlopeCase { 0.1f, 2 }, SlopeCase { 0.15f, 2 }, SlopeCase { 0.2f, 3 },
                           SlopeCase { 0.3f, 4 }, SlopeCase { 0.333f, 4 }, SlopeCase { 0.0f, 1 } })
    {
        setAndTick (keyHPSlopeParam, c.value);
        EXPECT_EQ (editor->keyHPSlope.getSelectedId(), c.id) << c.value;
    }

    struct ToggleCase { juce::Button& button; int index; };
    for (const auto& c : { ToggleCase { editor->deltaButton, deltaParam }, ToggleCase { editor->bypassButton, bypassParam },
                           ToggleCase { editor->qualityButton, qualityParam }, ToggleCase { editor->peakRatioButton, peakRatioParam } })
    {
        // A button is on only above 0.5: 0.6 turns it on, and exactly 0.5 leaves it off.
        for (auto [value, on] : { std::pair { 0.6f, true }, std::pair { 0.5f, false }, std::pair { 1.0f, true }, std::pair { 0.0f, false } })
        {
            setAndTick (c.index, value);
            EXPECT_EQ (c.button.getToggleState(), on) << c.button.getName() << " at " << value;
        }
    }

    // Nothing went back to the host.
    EXPECT_TRUE (log.changes.empty());
}

// Delta and bypass exclude each other on screen only from the next tick.
TEST_F (EditorWindow, DeltaAndBypassExcludeEachOtherOnScreenFromTheNextTick)
{
    setAndTick (bypassParam, 1.0f);
    EXPECT_TRUE (editor->bypassButton.getToggleState());

    // Clicking delta clears the bypass parameter at once, but the bypass button keeps its old look
    // until the next refresh.
    editor->deltaButton.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (processor->getParameter (bypassParam), 0.0f);
    EXPECT_TRUE (editor->bypassButton.getToggleState());   // until the tick

    tick();
    EXPECT_TRUE (editor->deltaButton.getToggleState());
    EXPECT_FALSE (editor->bypassButton.getToggleState());

    editor->bypassButton.triggerClick();
    deliverPendingMessages();
    tick();
    EXPECT_FALSE (editor->deltaButton.getToggleState());
    EXPECT_TRUE (editor->bypassButton.getToggleState());
}

TEST_F (EditorWindow, TransferDisplayFollowsTheParameters)
{
    // A pointer to a member selects which field of the transfer display a case reads.
    struct Case { int index; float value; float TranferFunctionComponent::* field; float expected; };
    // Each case sets one parameter and reads the field it drives. The cases cover the ends and the
    // middle, for example makeup 0 → −60 dB, 0.25 → −15 dB, 0.5 → 0 dB and 1 → +18 dB.
    const Case cases[] = {
        { thresholdParam, 0.5f,  &TranferFunctionComponent::thresholdDb, -30.0f },
        { peakCrestParam, 0.5f,  &TranferFunctionComponent::crestDb,       6.0f },
        { softKneeParam,  0.25f, &TranferFunctionComponent::kneeDb,        5.0f },
        { ratioParam,     0.0f,  &TranferFunctionComponent::ratioSlope,    1.0f },
        { ratioParam,     0.5f,  &TranferFunctionComponent::ratioSlope,    1.0f / 1.875f },
        { ratioParam,     1.0f,  &TranferFunctionComponent::ratioSlope,    0.125f },
        { peakRatioParam, 1.0f,  &TranferFunctionComponent::peakRatioMode, 1.0f },
        { makeupParam,    0.0f,  &TranferFunctionComponent::makeupDb,    -60.0f },
        { makeupParam,    0.25f, &TranferFunctionComponent::makeupDb,    -15.0f },
        { makeupParam,    0.5f,  &TranferFunctionComponent::makeupDb,      0.0f },
        { makeupParam,    1.0f,  &TranferFunctionComponent::makeupDb,     18.0f },
        { dryMixParam,    0.0f,  &TranferFunctionComponent::dryDb,       180.0f },
        { dryMixParam,    0.5f,  &TranferFunctionComponent::dryDb,        30.0f },
        { dryMixParam,    1.0f,  &TranferFunctionComponent::dryDb,         0.0f },
        { outGainParam,   0.75f, &TranferFunctionComponent::outGainDb,     6.0f },
    };

    for (const auto& c : cases)
    {
        setAndTick (c.index, c.value);
        EXPECT_FLOAT_EQ (editor->transferFunction.*c.field, c.expected) << c.index << " at " << c.value;
    }

    // Read after all the cases, which left the ratio at 1 and the peak ratio on.
    EXPECT_EQ (editor->transferFunction.peakSlope, 0.125f);
}

// Buffered, a display keeps showing what it drew last until it is asked to
// repaint, as on screen between frames: so the window's pixels after a tick
// show whether the tick asked every display it changed to draw again.
TEST_F (EditorWindow, TickRedrawsTheDisplaysItChanges)
{
    // With buffering, a display that is not told to repaint keeps showing its cached picture, so a
    // missed repaint shows up as stale pixels.
    auto& e = *editor;
    const std::vector<juce::Component*> displays { &e.transferFunction, &e.reductionMeterScale, &e.reductionMeter,
                                                   &e.peakled, &e.rmsled };
    for (auto* d : displays)
        d->setBufferedToImage (true);

    auto window = [&] { return render (717, 257, [&] (juce::Graphics& g) { e.paintEntireComponent (g, true); }); };

    // Each case changes something the tick shows; the last two change one
    // meter hold alone (the slow one falls on the 61st tick after the drop),
    // so every repaint of the tick has a case that needs it.
    struct Case { const char* what; std::function<void()> change; juce::Component& shown; };
    // The fading RMS case needs no change: after the peak-light case the RMS light dims on each
    // tick by itself. The slow-bar case runs 59 ticks; with the tick of the fast-bar case before
    // it and the loop's own tick after it, the slow hold falls on the 61st tick after the drop.
    const Case cases[] = {
        { "threshold line",   [&] { processor->setParameter (thresholdParam, 0.5f); },      e.transferFunction },
        { "ratio curve",      [&] { processor->setParameter (ratioParam, 1.0f); },          e.transferFunction },
        { "dry readout",      [&] { processor->setParameter (dryMixParam, 0.5f); },         e.transferFunction },
        { "meter bars",       [&] { processor->currentGain = 0.7; },                         e.reductionMeter },
        { "meter scale",      [&] { processor->setParameter (meterScaleParam, 0.25f); },    e.reductionMeterScale },
        { "peak light",       [&] { processor->meterPeakGainDb = -6.0;
                                    processor->meterRmsGainDb = -3.0; },                     e.peakled },
        { "fading RMS light", [] {},                                                         e.rmsled },
        { "fast bar falls",   [&] { processor->currentGain = 1.0; },                         e.reductionMeter },
        { "slow bar falls",   [&] { for (int i = 0; i < 59; ++i) tick(); },                  e.reductionMeter },
    };

    // One tick first, so the first case starts from a window that already reflects the processor.
    tick();

    for (const auto& c : cases)
    {
        c.change();
        const auto before = window();
        tick();
        const auto after = window();

        // What a fresh paint of every display shows now.
        for (auto* d : displays)
            d->repaint();
        // Every display repainted from scratch: what the window should look like after a correct
        // tick.
        const auto fresh = window();

        // Any difference means the tick changed something but did not ask for a repaint of that
        // display.
        EXPECT_EQ (differingPixels (after, fresh, e.getLocalBounds()), 0) << c.what << ": an old drawing still shows";
        // Guards against a case that changes nothing visible, which would make the previous check
        // pass trivially.
        EXPECT_GT (differingPixels (before, after, c.shown.getBounds()), 0) << c.what << ": nothing changed on screen";
    }
}

TEST_F (EditorWindow, ControlAlphas)
{
    auto& e = *editor;
    const std::vector<juce::Component*> dimmable { &e.threshold, &e.peakCrest, &e.softKnee, &e.ratio, &e.attack,
                                                   &e.releasePeak, &e.releaseRMS, &e.makeupSlider, &e.dryMix,
                                                   &e.keyHPFrequency, &e.outGain, &e.keyStereoDiff,
                                                   &e.keyHPSlope, &e.peakRatioButton };
    const std::vector<juce::Component*> none;
    const std::vector<juce::Component*> outputControls { &e.makeupSlider, &e.dryMix, &e.outGain };

    // Which controls each setting leaves without effect, listed per case.
    struct Case { float bypass, delta, slope; std::vector<juce::Component*> dimmed; };
    // Bypass dims every dimmable control. Delta dims the three output controls. A slope of Off
    // dims the key filter frequency, and 0.05 counts as Off because it selects item 1. The last
    // case, slope 0.3, shows every control coming back at full opacity.
    const Case cases[] = {
        { 0, 0, 0.1f,  none },
        { 1, 0, 0.1f,  dimmable },
        { 0, 1, 0.1f,  outputControls },
        { 0, 0, 0.0f,  { &e.keyHPFrequency } },
        { 0, 1, 0.05f, { &e.makeupSlider, &e.dryMix, &e.outGain, &e.keyHPFrequency } },
        { 1, 0, 0.0f,  dimmable },
        { 0, 0, 0.3f,  none },
    };

    for (const auto& c : cases)
    {
        // All three parameters are set before the single tick, so only the combined state is
        // checked.
        processor->setParameter (keyHPSlopeParam, c.slope);
        processor->setParameter (bypassParam, c.bypass);
        processor->setParameter (deltaParam, c.delta);
        tick();

        for (auto* control : dimmable)
        {
            // The mono box is dimmed whatever the settings.
            const bool dim = std::find (c.dimmed.begin(), c.dimmed.end(), control) != c.dimmed.end()
                          || (VANTREEL_MONO && control == &e.keyStereoDiff);

            // JUCE keeps opacity in eight bits.
            EXPECT_NEAR (control->getAlpha(), dim ? 0.3f : 1.0f, 0.5f / 255.0f + 0.003f)
                << control->getName() << " bypass " << c.bypass << " delta " << c.delta << " slope " << c.slope;
        }

        // These four buttons stay at full opacity in every case.
        for (juce::Component* control : { &e.deltaButton, &e.bypassButton, &e.qualityButton, &e.infoButton })
            EXPECT_EQ (control->getAlpha(), 1.0f) << control->getName();
    }
}

//==============================================================================
TEST_F (EditorWindow, MeterHoldsRiseAtOnceAndFallAtTheirOwnPace)
{
    // 6 dB of reduction, then none.
    processor->currentGain = std::exp (-6.0 * 0.11512925464970228);
    // The gain set above is exp(−6 × ln 10 / 20), which is 10^(−6/20), a 6 dB reduction. Both
    // holds jump to it on this one tick.
    tick();
    EXPECT_NEAR (editor->fastHoldDb, 6.0f, 1e-5f);
    EXPECT_NEAR (editor->slowHoldDb, 6.0f, 1e-5f);
    EXPECT_EQ (editor->reductionMeter.fastReductionDb, editor->fastHoldDb);
    const float peakDb = editor->fastHoldDb;

    processor->currentGain = 1.0;
    std::vector<float> fast, slow;

    // The reduction is removed, and 80 ticks of both bars are recorded.
    for (int i = 0; i < 80; ++i)
    {
        tick();
        fast.push_back (editor->reductionMeter.fastReductionDb);
        slow.push_back (editor->reductionMeter.slowReductionDb);
    }

    // Fast: 0.55 dB per tick from the first tick, at 0 after eleven.
    EXPECT_NEAR (fast[0], peakDb - 0.55f, 1e-5f);
    // 6 dB at 0.55 dB per tick leaves 0.5 dB after ten ticks (fast[9] > 0); the eleventh tick
    // clamps it to 0 rather than going negative.
    EXPECT_NEAR (fast[1], peakDb - 1.1f, 1e-5f);
    EXPECT_GT (fast[9], 0.0f);
    EXPECT_EQ (fast[10], 0.0f);
    EXPECT_EQ (fast[79], 0.0f);

    // Slow: held for 60 ticks, then 0.05 dB per tick.
    EXPECT_EQ (slow[59], peakDb);
    // Ticks 0 to 59 hold the peak. The fall starts on tick 60, and by tick 79 it has dropped 20 ×
    // 0.05 = 1 dB.
    EXPECT_NEAR (slow[60], peakDb - 0.05f, 1e-5f);
    EXPECT_NEAR (slow[79], peakDb - 20 * 0.05f, 1e-4f);

    // Below 1e-5 the reduction reads just under 100 dB.
    processor->currentGain = 0.0;
    // A gain of 0 is below 1e-5; the reduction then reads just under 100 dB, and both holds rise
    // to it at once.
    tick();
    EXPECT_NEAR (editor->fastHoldDb, 100.0f, 1e-3f);
    EXPECT_LT (editor->fastHoldDb, 100.0f);
    EXPECT_EQ (editor->slowHoldDb, editor->fastHoldDb);

    // A suspended processor shows no reduction.
    processor->suspendProcessing (true);
    // While the processor is suspended both bars read 0, whatever the held values.
    tick();
    EXPECT_EQ (editor->reductionMeter.fastReductionDb, 0.0f);
    EXPECT_EQ (editor->reductionMeter.slowReductionDb, 0.0f);
    processor->suspendProcessing (false);
}

TEST_F (EditorWindow, MeterScaleReachesMeterAndScale)
{
    // One parameter drives the scale of both the meter and its scale strip.
    setAndTick (meterScaleParam, 0.75f);
    EXPECT_EQ (editor->reductionMeter.scale, 0.75f);
    EXPECT_EQ (editor->reductionMeterScale.scale, 0.75f);
}

TEST_F (EditorWindow, LightOfThePathThatReducesMore)
{
    // No audio yet: both at -100, the RMS light is lit.
    tick();
    // Both meter values start at −100 dB. A tie counts for the RMS path, so its light is fully on.
    EXPECT_EQ (editor->rmsled.level, 1.0f);
    EXPECT_EQ (editor->peakled.level, 0.0f);

    // The peak path reduces more: its light comes on at once, the RMS light
    // halves each tick and is dark from the eighth.
    processor->meterPeakGainDb = -6.0;
    // The lower gain (−6 dB) means more reduction on the peak path. Its light switches on at full,
    // while the RMS light halves on each tick from 1 and reads 0 from the eighth tick instead of
    // 1/256.
    processor->meterRmsGainDb = -3.0;
    const float fading[] = { 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f, 0.0f, 0.0f };

    for (float expected : fading)
    {
        tick();
        EXPECT_EQ (editor->peakled.level, 1.0f);
        EXPECT_EQ (editor->rmsled.level, expected);
    }

    // Equal values count for the RMS path.
    processor->meterRmsGainDb = -6.0;
    // With the values equal the RMS path wins again: its light returns to full at once, and the
    // peak light starts halving.
    tick();
    EXPECT_EQ (editor->rmsled.level, 1.0f);
    EXPECT_EQ (editor->peakled.level, 0.5f);
}

//==============================================================================
TEST_F (EditorWindow, SliderModeFromTheSettingsPageIsAppliedStoredAndSaved)
{
    auto* page = editor->infoScreen.settingsTab;
    ASSERT_NE (page, nullptr);
    const auto file = getGlobalSettingsFile();

    // The refresh shows the processor's mode on the page.
    tick();
    // In a fresh home the processor's mode is velocity, and a tick copies it onto the page.
    EXPECT_EQ (page->getSliderMode(), "velocity");

    // One click changes three things: the processor's mode, every slider's drag mode, and the
    // settings file.
    page->linearToggle.triggerClick();
    deliverPendingMessages();

    EXPECT_EQ (processor->sliderMode, "linear");
    for (auto* s : editor->getParameterSliders())
        EXPECT_FALSE (s->getVelocityBasedMode());
    EXPECT_TRUE (file.loadFileAsString().contains ("<sliderMode>linear</sliderMode>"));

    // Every click saves again, also on the option already chosen.
    ASSERT_TRUE (file.deleteFile());
    // Clicking the option already chosen still writes the file, which the deleted file shows.
    page->linearToggle.triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (file.loadFileAsString().contains ("<sliderMode>linear</sliderMode>"));

    page->velocityToggle.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (processor->sliderMode, "velocity");
    for (auto* s : editor->getParameterSliders())
        EXPECT_TRUE (s->getVelocityBasedMode());
    EXPECT_TRUE (file.loadFileAsString().contains ("<sliderMode>velocity</sliderMode>"));
}

TEST_F (EditorWindow, OnlyTheExactTextLinearSelectsLinearDragging)
{
    struct Case { const char* mode; bool velocity; };
    // Here only the exact text linear selects linear dragging, so Linear and empty text both give
    // velocity. The processor stores the text as given.
    for (const auto& c : { Case { "linear", false }, Case { "Linear", true }, Case { "", true }, Case { "velocity", true } })
    {
        editor->setSliderMode (c.mode);
        EXPECT_EQ (processor->sliderMode, c.mode);
        for (auto* s : editor->getParameterSliders())
            EXPECT_EQ (s->getVelocityBasedMode(), c.velocity) << c.mode;
        // The file check is skipped for the empty mode.
        EXPECT_TRUE (getGlobalSettingsFile().loadFileAsString().contains (juce::String ("<sliderMode>") + c.mode + "</sliderMode>")
                     || juce::String (c.mode).isEmpty());
    }
}

// The info screen's tabs are laid out by the editor's look-and-feel even when
// the editor is built while JUCE's own default is in force, as in a host.
TEST_F (EditorWindow, InfoTabsMeasuredWithTheEditorsLookAndFeel)
{
    // Clearing the default before building the editor reproduces a host, where JUCE's own
    // look-and-feel is in force while the editor is constructed.
    editor.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    editor = std::make_unique<CorlathAudioProcessorEditor> (*processor);

    // Built while the editor's look-and-feel is the default, so its tab bounds serve as the
    // expected layout.
    InfoScreenComponent reference ("reference");   // built with ours as the default

    auto& shown = dynamic_cast<juce::TabbedComponent*> (editor->infoScreen.getChildComponent (0))->getTabbedButtonBar();
    auto& expected = dynamic_cast<juce::TabbedComponent*> (reference.getChildComponent (0))->getTabbedButtonBar();

    // All four tab buttons must have the same bounds in both screens.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (shown.getTabButton (i)->getBounds(), expected.getTabButton (i)->getBounds()) << "tab " << i;
}
