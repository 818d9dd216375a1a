#include "CorlathAudioProcessorEditor.h"

#include "CorlathAudioProcessor.h"
#include "InfoScreenSettingsTab.h"
#include "ParameterIndex.h"
#include "ParameterMapping.h"
#include "ParameterRanges.h"
#include "ParameterText.h"
#include "VantreelImages.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#ifndef VANTREEL_MONO
 #define VANTREEL_MONO 0
#endif

namespace
{
juce::Image imageFromMemory (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// A copied display value counts as changed when it differs or is not a
// number, so a NaN never sticks on screen.
bool copyIfChanged (float& target, float value)
{
    if (target == value)
        return false;

    target = value;
    return true;
}

// Largest fall of the fast meter hold per tick: one unit in the last place
// above 0.55f, as the meter ballistics were tuned with.
const float fastHoldStepDb = []
{
    const std::uint32_t bits = 0x3F0CCCCEu;
    float step;
    std::memcpy (&step, &bits, sizeof (step));
    return step;
}();
constexpr float slowHoldStepDb = 0.05f;
constexpr int fastHoldWaitMs = 40;
constexpr int slowHoldWaitMs = 3000;
constexpr int tickMs = 50;

// A meter hold follows every rise at once and falls, once it has waited,
// by at most `step` per tick.
void updateHold (float reductionDb, float& holdDb, int& counterMs, int waitMs, float step)
{
    if (reductionDb >= holdDb)
    {
        holdDb = reductionDb;
        counterMs = 0;
    }
    else if (holdDb > 0.0f)
    {
        counterMs += tickMs;

        if (counterMs > waitMs)
        {
            const float d = holdDb - reductionDb;
            holdDb -= d < step ? d : step;
        }
    }
}

// A light that goes out halves its brightness each tick until it is dark.
float fade (float level)
{
    return level > 0.01f ? level * 0.5f : 0.0f;
}
}

CorlathAudioProcessorEditor::CorlathAudioProcessorEditor (CorlathAudioProcessor& ownerProcessor)
    : juce::AudioProcessorEditor (ownerProcessor)
{
    setSize (editorWidth, editorHeight);

    const bool velocity = ownerProcessor.sliderMode.equalsIgnoreCase ("velocity");

    // Everything without a look-and-feel of its own (buttons, meter, lights,
    // info screen, popup menus) and every font lookup goes through the
    // default one.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeelCustom);

    struct SliderSetup
    {
        BetterSlider& slider;
        bool valueBox;
        BetterSlider::ValueTextFunction toText;
        double interval;
        juce::Rectangle<int> bounds;
        double doubleClickValue;
    };

    const SliderSetup setups[] = {
        { threshold,      false, vantreel::thresholdToText,      0.0,   {  94,  28, 70, 86 }, 0.0 },
        { peakCrest,      false, vantreel::peakCrestToText,      0.0,   { 170,  39, 50, 68 }, 0.5 },
        { ratio,          false, vantreel::ratioToText,          0.0,   { 311,  28, 70, 86 }, 0.5 },
        { softKnee,       false, vantreel::softKneeToText,       0.001, { 230,  39, 50, 68 }, 0.155 },
        { makeupSlider,   false, vantreel::makeupToText,         0.0,   { 635,  28, 70, 86 }, 0.5 },
        { attack,         false, vantreel::attackToText,         0.0,   { 121, 155, 70, 86 }, 0.275 },
        { releasePeak,    false, vantreel::releaseToText,        0.0,   { 207, 155, 70, 86 }, 0.4174 },
        { releaseRMS,     false, vantreel::releaseToText,        0.0,   { 285, 155, 70, 86 }, 0.497 },
        { dryMix,         false, vantreel::dryMixToText,         0.0,   { 644, 133, 50, 68 }, 0.0 },
        { keyHPFrequency, false, vantreel::keyHPFrequencyToText, 0.0,   {  17, 103, 50, 68 }, 0.425 },
        { outGain,        true,  vantreel::outGainToText,        0.0,   { 642, 223, 55, 21 }, 0.5 },
        { keyStereoDiff,  true,  vantreel::keyStereoDiffToText,  0.0,   {  15, 223, 55, 21 }, 1.0 },
    };

    for (const auto& s : setups)
    {
        auto& slider = s.slider;
        addAndMakeVisible (slider);
        slider.setLookAndFeel (s.valueBox ? static_cast<juce::LookAndFeel*> (&lookAndFeelCustom2)
                                          : static_cast<juce::LookAndFeel*> (&lookAndFeelCustom));
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);

        if (s.valueBox)
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 50, 18);
        else
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 50, 18);

        slider.addListener (this);
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffffffff));
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff000000));
        slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xffffffff));
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xb2000000));
        slider.setVelocityBasedMode (velocity);
        slider.setMouseDragSensitivity (400);
        slider.setVelocityModeParameters (1.0, 1, 0.02, false);

        // Before the range: setting the range refreshes the text box, which
        // must already show the parameter's own text of 0.
        slider.valueTextFunction = s.toText;
        slider.setRange (0.0, 1.0, s.interval);
        slider.setBounds (s.bounds);
        slider.setDoubleClickReturnValue (true, s.doubleClickValue);
    }

   #if VANTREEL_MONO
    // The mono plug-in has no stereo difference to weigh: the box only shows
    // the stored value.
    keyStereoDiff.setEnabled (false);
    keyStereoDiff.setAlpha (0.3f);
   #endif

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    addAndMakeVisible (keyHPSlope);
    keyHPSlope.setLookAndFeel (&lookAndFeelCustom);
    keyHPSlope.setMouseClickGrabsKeyboardFocus (false);
    keyHPSlope.setWantsKeyboardFocus (false);
    keyHPSlope.setJustificationType (juce::Justification::centred);
    keyHPSlope.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00ff0000));
    keyHPSlope.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xb2000000));
    keyHPSlope.setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    keyHPSlope.addItem ("Off", 1);
    keyHPSlope.addItem ("3dB/Oct", 2);
    keyHPSlope.addItem ("6dB/Oct", 3);
    keyHPSlope.addItem ("12dB/Oct", 4);
    keyHPSlope.setSelectedId (1, juce::dontSendNotification);
    keyHPSlope.addListener (this);
    keyHPSlope.setBounds (15, 59, 55, 21);

    struct ButtonSetup
    {
        juce::ImageButton& button;
        const char* offData;
        int offSize;
        const char* onData;
        int onSize;
        juce::Rectangle<int> bounds;
    };

    using namespace VantreelImages;
    const ButtonSetup buttons[] = {
        { deltaButton,     deltaOffPng,     deltaOffPngSize,     deltaOnPng,     deltaOnPngSize,     { 507, 197, 58, 56 } },
        { bypassButton,    bypassOffPng,    bypassOffPngSize,    bypassOnPng,    bypassOnPngSize,    { 565, 197, 58, 56 } },
        { qualityButton,   qualityOffPng,   qualityOffPngSize,   qualityOnPng,   qualityOnPngSize,   { 400, 197, 50, 50 } },
        { peakRatioButton, peakRatioOffPng, peakRatioOffPngSize, peakRatioOnPng, peakRatioOnPngSize, { 286,  37, 21, 52 } },
        { infoButton,      infoOffPng,      infoOffPngSize,      infoOnPng,      infoOnPngSize,      { 465, 212, 22, 20 } },
    };

    for (const auto& b : buttons)
    {
        auto& button = b.button;
        addAndMakeVisible (button);
        button.setWantsKeyboardFocus (false);

        // On image while pressed or toggled on; clicks count only on the
        // opaque part of the image shown.
        const auto off = imageFromMemory (b.offData, b.offSize);
        const auto on = imageFromMemory (b.onData, b.onSize);
        const juce::Colour noOverlay (0x00000000);
        button.setImages (true, false, false,
                          off, 1.0f, noOverlay,
                          off, 1.0f, noOverlay,
                          on, 1.0f, noOverlay,
                          0.5f);
        button.setClickingTogglesState (true);
        button.addListener (this);
        button.setBounds (b.bounds);
    }

    addAndMakeVisible (transferFunction);
    transferFunction.setWantsKeyboardFocus (true);
    transferFunction.setMouseClickGrabsKeyboardFocus (true);
    transferFunction.setBounds (413, 50, 130, 130);

    addAndMakeVisible (reductionMeterScale);
    reductionMeterScale.setWantsKeyboardFocus (false);
    reductionMeterScale.addListener (this);
    reductionMeterScale.setBounds (549, 47, 25, 133);

    addAndMakeVisible (reductionMeter);
    reductionMeter.setWantsKeyboardFocus (false);
    reductionMeter.addListener (this);
    reductionMeter.setBounds (576, 52, 30, 130);

    addAndMakeVisible (peakled);
    peakled.setBounds (264, 133, 23, 23);
    addAndMakeVisible (rmsled);
    rmsled.setBounds (274, 133, 23, 23);
    rmsled.stripVariant = 1;
    rmsled.repaint();

    addAndMakeVisible (infoScreen);
    infoScreen.addChangeListener (this);
    infoScreen.setBounds (405, 40, 210, 145);
    infoScreen.setVisible (false);

    fastHoldDb = 0.0f;
    slowHoldDb = 0.0f;
    fastHoldCounterMs = 0;
    slowHoldCounterMs = 0;
    peakLedLevel = 0.0f;
    rmsLedLevel = 1.0f;

    // The children were built while JUCE's own default look-and-feel was in
    // force, and the tab bar keeps the tab widths it measured with it: let
    // everything measure again with ours.
    sendLookAndFeelChange();

    startTimer (tickMs);
}

// Members go in reverse order, every control before its look-and-feel. The
// default look-and-feel is held by JUCE as a weak reference, so once ours is
// gone JUCE's own applies again.
CorlathAudioProcessorEditor::~CorlathAudioProcessorEditor()
{
    stopTimer();
}

CorlathAudioProcessor& CorlathAudioProcessorEditor::getProcessor() const noexcept
{
    return static_cast<CorlathAudioProcessor&> (processor);
}

void CorlathAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The background is one row shorter than the window: the bottom row stays
    // unpainted.
    const auto background = imageFromMemory (VantreelImages::backgroundPng, VantreelImages::backgroundPngSize);
    g.drawImage (background, 0, 0, editorWidth, editorHeight, 0, 0, editorWidth, editorHeight, false);
}

//==============================================================================
void CorlathAudioProcessorEditor::setParameterFromEditor (int index, float value)
{
    // Index-based parameters are all this plug-in has; JUCE 7 marks the call
    // deprecated but still sets the value and tells the host.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    getProcessor().setParameterNotifyingHost (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void CorlathAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    for (int k = 0; k < (int) sliders.size(); ++k)
    {
        if (slider == sliders[(size_t) k])
        {
            setParameterFromEditor (k, (float) slider->getValue());
            return;
        }
    }
}

void CorlathAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    auto toggleValue = [button] { return button->getToggleState() ? 1.0f : 0.0f; };

    if (button == &deltaButton)
        setParameterFromEditor (vantreel::deltaParam, toggleValue());
    else if (button == &bypassButton)
        setParameterFromEditor (vantreel::bypassParam, toggleValue());
    else if (button == &qualityButton)
        setParameterFromEditor (vantreel::qualityParam, toggleValue());
    else if (button == &peakRatioButton)
        setParameterFromEditor (vantreel::peakRatioParam, toggleValue());
    else if (button == &reductionMeterScale || button == &reductionMeter)
    {
        reductionMeterScale.cycleMeterScale();
        setParameterFromEditor (vantreel::meterScaleParam, reductionMeterScale.scale);
    }
    else if (button == &infoButton)
    {
        const bool showInfo = infoButton.getToggleState();
        infoScreen.setVisible (showInfo);
        transferFunction.setVisible (! showInfo);
        reductionMeter.setVisible (! showInfo);
        reductionMeterScale.setVisible (! showInfo);
    }
}

void CorlathAudioProcessorEditor::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox != &keyHPSlope)
        return;

    // Item ids count the slopes from 1; anything else, even no selection,
    // sends the steepest.
    const int id = keyHPSlope.getSelectedId();
    const auto slope = id >= 1 && id < vantreel::numKeyHPSlopes ? (vantreel::KeyHPSlope) (id - 1)
                                                                : vantreel::keyHPSlope12dB;
    setParameterFromEditor (vantreel::keyHPSlopeParam, vantreel::keyHPSlopeValues[slope]);
}

void CorlathAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &infoScreen && infoScreen.settingsTab != nullptr)
        setSliderMode (infoScreen.settingsTab->getSliderMode());
}

void CorlathAudioProcessorEditor::setSliderMode (juce::String mode)
{
    const bool velocity = mode != "linear";

    for (auto* slider : sliders)
        slider->setVelocityBasedMode (velocity);

    auto& p = getProcessor();
    p.sliderMode = mode;
    p.saveGlobalSettings();
}

//==============================================================================
void CorlathAudioProcessorEditor::timerCallback()
{
    // One snapshot of the parameters per tick, so every part of the window
    // shows the same values.
    const auto values = readParameters();

    showSliderMode();
    showParameters (values);
    updateTransferDisplay (values);
    updateReductionMeter (values[vantreel::meterScaleParam]);
    updateLights();
    updateControlAlphas();
}

CorlathAudioProcessorEditor::ParameterValues CorlathAudioProcessorEditor::readParameters() const
{
    auto& p = getProcessor();
    ParameterValues values;

    for (int i = 0; i < vantreel::numNamedParams; ++i)
        values[(size_t) i] = p.params[i].load (std::memory_order_relaxed);

    return values;
}

void CorlathAudioProcessorEditor::showSliderMode()
{
    if (infoScreen.settingsTab != nullptr)
        infoScreen.settingsTab->setSliderMode (getProcessor().sliderMode);
}

void CorlathAudioProcessorEditor::showParameters (const ParameterValues& values)
{
    for (size_t k = 0; k < sliders.size(); ++k)
        sliders[k]->setValue (values[k], juce::dontSendNotification);

    deltaButton.setToggleState (values[vantreel::deltaParam] > 0.5f, juce::dontSendNotification);
    bypassButton.setToggleState (values[vantreel::bypassParam] > 0.5f, juce::dontSendNotification);
    qualityButton.setToggleState (values[vantreel::qualityParam] > 0.5f, juce::dontSendNotification);
    peakRatioButton.setToggleState (values[vantreel::peakRatioParam] > 0.5f, juce::dontSendNotification);

    const auto slope = vantreel::keyHPSlopeModeFor (values[vantreel::keyHPSlopeParam]);
    keyHPSlope.setSelectedId (slope + 1, juce::dontSendNotification);
}

void CorlathAudioProcessorEditor::updateTransferDisplay (const ParameterValues& values)
{
    // The processor's own mappings, in single precision; the ratio has the
    // display's own curve.
    using namespace vantreel;
    auto& t = transferFunction;
    const float dry = values[dryMixParam];
    const float r = values[ratioParam];

    t.thresholdDb = thresholdDbFloat (values[thresholdParam]);
    t.crestDb = crestDbFloat (values[peakCrestParam]);
    t.kneeDb = kneeDbFloat (values[softKneeParam]);
    t.peakSlope = 0.125f;
    t.ratioSlope = 1.0f / (r * r * r * 7.0f + 1.0f);
    t.peakRatioMode = values[peakRatioParam];
    t.makeupDb = makeupDbFloat (values[makeupParam]);
    t.dryDb = -dryMixDbFloat (dry);   // the dry signal's attenuation

    if (dry == 0.0f)
        t.dryDb = 180.0f;   // no dry signal: no readout

    t.outGainDb = outGainDbFloat (values[outGainParam]);
    t.needsRepaint = true;

    if (t.needsRepaint)
    {
        t.repaint();
        t.needsRepaint = false;
    }
}

void CorlathAudioProcessorEditor::updateReductionMeter (float meterScale)
{
    auto& p = getProcessor();
    float gain = (float) p.currentGain.load (std::memory_order_relaxed);

    if (1e-5f > gain)
        gain = 1e-5f;

    const float reductionDb = std::log (gain) * -vantreel::gainToDbFactorFloat;

    if (p.isSuspended())
    {
        fastHoldDb = 0.0f;
        slowHoldDb = 0.0f;
    }
    else
    {
        updateHold (reductionDb, fastHoldDb, fastHoldCounterMs, fastHoldWaitMs, fastHoldStepDb);
        updateHold (reductionDb, slowHoldDb, slowHoldCounterMs, slowHoldWaitMs, slowHoldStepDb);
    }

    if (copyIfChanged (reductionMeter.fastReductionDb, fastHoldDb))
        reductionMeter.repaint();

    if (copyIfChanged (reductionMeter.slowReductionDb, slowHoldDb))
        reductionMeter.repaint();

    if (copyIfChanged (reductionMeter.scale, meterScale))
        reductionMeter.repaint();

    if (copyIfChanged (reductionMeterScale.scale, meterScale))
        reductionMeterScale.repaint();
}

void CorlathAudioProcessorEditor::updateLights()
{
    auto& p = getProcessor();

    // The light of the path that reduces more is lit; the other fades out.
    if (p.meterRmsGainDb.load (std::memory_order_relaxed) > p.meterPeakGainDb.load (std::memory_order_relaxed))
    {
        peakLedLevel = 1.0f;
        rmsLedLevel = fade (rmsLedLevel);
    }
    else
    {
        rmsLedLevel = 1.0f;
        peakLedLevel = fade (peakLedLevel);
    }

    if (copyIfChanged (peakled.level, peakLedLevel))
        peakled.repaint();

    if (copyIfChanged (rmsled.level, rmsLedLevel))
        rmsled.repaint();
}

void CorlathAudioProcessorEditor::setSliderAlphas (float alpha, bool includeStereoDiff)
{
    for (auto* slider : sliders)
        if (includeStereoDiff || slider != &keyStereoDiff)
            slider->setAlpha (alpha);

    keyHPSlope.setAlpha (alpha);
    peakRatioButton.setAlpha (alpha);
}

void CorlathAudioProcessorEditor::updateControlAlphas()
{
    // The mono box keeps the dimming it got at construction.
    setSliderAlphas (1.0f, ! VANTREEL_MONO);

    if (bypassButton.getToggleState())
        setSliderAlphas (0.3f, true);

    if (deltaButton.getToggleState())
    {
        makeupSlider.setAlpha (0.3f);
        dryMix.setAlpha (0.3f);
        outGain.setAlpha (0.3f);
    }

    if (keyHPSlope.getSelectedItemIndex() < 1)
        keyHPFrequency.setAlpha (0.3f);
}
