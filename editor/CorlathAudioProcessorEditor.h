#pragma once

#include "BetterSlider.h"
#include "InfoScreen.h"
#include "LEDComponent.h"
#include "LookAndFeelCustom.h"
#include "LookAndFeelCustom2.h"
#include "ParameterIndex.h"
#include "ReductionMeterComponent.h"
#include "ReductionMeterScaleComponent.h"
#include "TranferFunctionComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class CorlathAudioProcessor;

// The plug-in's 717 x 257 editor window. Everything runs on the message
// thread: the controls push user edits to the processor at once, and a 50 ms
// timer pulls the processor's parameters, meter values and slider mode back
// into the controls, so the controls keep no state of their own.
//
// The mono plug-in compiles this with VANTREEL_MONO=1: its stereo-difference
// box stays disabled and dimmed.
class CorlathAudioProcessorEditor  : public juce::AudioProcessorEditor,
                                     public juce::Slider::Listener,
                                     public juce::Button::Listener,
                                     public juce::ComboBox::Listener,
                                     public juce::ChangeListener,
                                     public juce::Timer
{
public:
    static constexpr int editorWidth = 717;
    static constexpr int editorHeight = 257;

    explicit CorlathAudioProcessorEditor (CorlathAudioProcessor& ownerProcessor);
    ~CorlathAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    // Dims the controls the current Bypass, Delta and key-slope settings
    // leave without effect.
    void updateControlAlphas();

    // Applies a slider mode to all twelve sliders, stores it in the processor
    // and writes the global settings file. Anything but "linear" means velocity.
    void setSliderMode (juce::String mode);

    // The twelve sliders in parameter-index order (slider k edits parameter k).
    const std::array<BetterSlider*, 12>& getParameterSliders() const noexcept   { return sliders; }

private:
    using ParameterValues = std::array<float, vantreel::numNamedParams>;

    // The steps of the 50 ms refresh, in the order the timer runs them.
    ParameterValues readParameters() const;
    void showSliderMode();
    void showParameters (const ParameterValues&);
    void updateTransferDisplay (const ParameterValues&);
    void updateReductionMeter (float meterScale);
    void updateLights();

    CorlathAudioProcessor& getProcessor() const noexcept;
    void setParameterFromEditor (int index, float value);
    void setSliderAlphas (float alpha, bool includeStereoDiff);

public:
    // Children, declared after the look-and-feels they use so they are
    // destroyed before them.
    LookAndFeelCustom lookAndFeelCustom;
    LookAndFeelCustom2 lookAndFeelCustom2;

    BetterSlider threshold { "threshold" };
    BetterSlider peakCrest { "peakCrest" };
    BetterSlider softKnee { "softKnee" };
    BetterSlider ratio { "ratio" };
    BetterSlider attack { "attack" };
    BetterSlider releasePeak { "releasePeak" };
    BetterSlider releaseRMS { "releaseRMS" };
    BetterSlider makeupSlider { "makeupSlider" };
    BetterSlider dryMix { "dryMix" };
    BetterSlider keyHPFrequency { "keyHPFrequency" };
    BetterSlider outGain { "outGain" };
    BetterSlider keyStereoDiff { "keyStereoDiff" };
    juce::ComboBox keyHPSlope { "keyHPSlope" };
    juce::ImageButton deltaButton { "deltaButton" };
    juce::ImageButton bypassButton { "bypassButton" };
    juce::ImageButton peakRatioButton { "peakRatioButton" };
    juce::ImageButton qualityButton { "qualityButton" };
    juce::ImageButton infoButton { "infoButton" };
    TranferFunctionComponent transferFunction { "transferFunction" };
    ReductionMeterScaleComponent reductionMeterScale { "reductionMeterScale" };
    ReductionMeterComponent reductionMeter { "reductionMeter" };
    LEDComponent peakled { "peakled" };
    LEDComponent rmsled { "rmsled" };
    InfoScreenComponent infoScreen { "infoScreen" };

    // Refresh state, written by the timer only.
    float fastHoldDb = 0.0f;
    float slowHoldDb = 0.0f;
    int fastHoldCounterMs = 0;
    int slowHoldCounterMs = 0;
    float peakLedLevel = 0.0f;
    float rmsLedLevel = 1.0f;

private:
    const std::array<BetterSlider*, 12> sliders { &threshold, &peakCrest, &softKnee, &ratio, &attack, &releasePeak,
                                                  &releaseRMS, &makeupSlider, &dryMix, &keyHPFrequency, &outGain,
                                                  &keyStereoDiff };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorlathAudioProcessorEditor)
};
