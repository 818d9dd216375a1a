#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Static input/output curve of the current settings: 65 dB on each axis at
// 2 px per dB, 0 dB at the top/right. The editor writes the members.
class TranferFunctionComponent : public juce::Component
{
public:
    explicit TranferFunctionComponent (const juce::String& componentName);
    ~TranferFunctionComponent() override;

    void paint (juce::Graphics&) override;

    // y of each curve for x = 130 - column, i.e. an input level of -x / 2 dB.
    double transferCurveRms (double x) const;
    double transferCurvePeak (double x) const;

    // The dry/wet readout shown while a dry signal above -60 dB is mixed in;
    // false (and nothing written) when there is none.
    bool getDryWetReadout (juce::String& text, juce::Colour& colour) const;

    float thresholdDb = -20.0f;
    float ratioSlope = 0.5f;      // 1 = no compression, 0.125 = 8:1
    float peakSlope = 0.125f;     // peak curve slope unless it follows the ratio
    float kneeDb = 0.0f;          // half-width of the soft knee
    float crestDb = 0.0f;
    float peakRatioMode = 0.0f;   // above 0.5 the peak curve uses ratioSlope
    float makeupDb = 0.0f;
    float dryDb = -60.0f;         // dry attenuation; 180 stands for no dry signal
    float outGainDb = 0.0f;
    bool needsRepaint = false;

private:
    double curve (double x, float kneeStartDb, float slope) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TranferFunctionComponent)
};
