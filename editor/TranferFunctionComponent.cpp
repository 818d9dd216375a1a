/*
 * Plots the static input-to-output curve of a gain stage in a 130-pixel square, at 2 pixels per
 * dB, from parameter members the editor sets. curve() combines a soft knee, a slope, makeup gain,
 * a dry path added as linear gain, and output gain. The RMS and peak wrappers differ only in knee
 * start and slope. paint draws the diagonal, the combined curve over a shaded band, the red
 * threshold line with the knee area, and a dry/wet readout while the dry path counts.
 */
#include "TranferFunctionComponent.h"

#include "ParameterRanges.h"

#include <cmath>

namespace
{
// A dB value times this factor goes into exp() to give a linear gain; log() times the second
// factor goes back to dB.
constexpr double dbToNeper = vantreel::dbToGainFactor;
constexpr double nepersToDb = vantreel::gainToDbFactor;
}

TranferFunctionComponent::TranferFunctionComponent (const juce::String& componentName)
    : juce::Component (componentName)
{
    setSize (130, 130);
}

TranferFunctionComponent::~TranferFunctionComponent() = default;

double TranferFunctionComponent::curve (double x, float kneeStartDb, float slope) const
{
    const double halfColumn = x * 0.5;
    const double knee = kneeDb;
    // The input is -x/2 dB, so overshoot is how far the input lies above the knee's middle. For
    // example, x = 40, knee start -26 and knee 6 give -20 + 26 - 6 = 0.
    double overshoot = -halfColumn - (double) kneeStartDb - knee;

    // Below the knee there is no change. Inside it the quadratic equals (o + knee)^2 / (4 knee),
    // running from 0 to knee, so it meets both straight parts. For example, o = 0 with knee 6
    // gives 1.5. A knee of 0 never reaches the division.
    if (-knee > overshoot)
        overshoot = 0.0;
    else if (knee > overshoot)
        overshoot = overshoot * overshoot / (knee * 4.0) + overshoot * 0.5 + knee * 0.25;

    // This is the negated wet output level: input + (slope - 1) * overshoot + makeup. A slope of 1
    // leaves the input unchanged.
    const double attenuation = halfColumn - ((double) slope - 1.0) * overshoot - (double) makeupDb;
    // The wet signal and the dry signal (input lowered by dryDb) are added as linear gains before
    // the sum turns back into dB.
    const double level = std::log (std::exp (-dbToNeper * attenuation)
                                   + std::exp (-dbToNeper * ((double) dryDb + halfColumn))) * nepersToDb
                       + (double) outGainDb;
    // The scale is 2 pixels per dB with 0 dB at the top, so -10 dB maps to y = 20.
    return -2.0 * level;
}

double TranferFunctionComponent::transferCurveRms (double x) const
{
    return curve (x, thresholdDb - kneeDb, ratioSlope);
}

double TranferFunctionComponent::transferCurvePeak (double x) const
{
    // The peak knee starts crestDb above the RMS knee; with peakRatioMode above 0.5 it also takes
    // the RMS slope.
    const float kneeStart = (crestDb + thresholdDb) - kneeDb;
    return curve (x, kneeStart, peakRatioMode > 0.5f ? ratioSlope : peakSlope);
}

bool TranferFunctionComponent::getDryWetReadout (juce::String& text, juce::Colour& colour) const
{
    // Written so that NaN gives no readout; a dryDb of 60 or more also gives none.
    if (! (-dryDb > -60.0f))
        return false;

    const float dryLin = std::exp (-dryDb * vantreel::dbToGainFactorFloat);
    const float wetLin = std::exp (makeupDb * vantreel::dbToGainFactorFloat);
    // Both gains are scaled to sum to 100. For example, dryDb 0 and makeupDb 0 give 1 and 1, so k
    // = 50 and the readout is "Dry: 50% Wet: 50%".
    const float k = 100.0f / (wetLin + dryLin);
    const float wetPercent = wetLin * k;
    const float dryPercent = dryLin * k;

    colour = juce::Colour (0xff0582ff);

    // Fades out as the dry share goes to nothing.
    if (dryPercent < 0.5f)
        colour = colour.withMultipliedAlpha (2.0f * dryPercent);

    text = "Dry: " + juce::String (juce::roundToInt (dryPercent))
         + "% Wet: " + juce::String (juce::roundToInt (wetPercent)) + "%";
    return true;
}

void TranferFunctionComponent::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    g.setColour (juce::Colour (0xff012037));
    g.drawLine (0.0f, 130.0f, 130.0f, 0.0f, 1.0f);

    juce::Point<float> previous (0.0f, (float) transferCurvePeak (130.0));

    for (int i = 0; i < 130; ++i)
    {
        // Column i plots input x = 130 - i, so the left edge is -65 dB and the last column is -0.5
        // dB.
        const double x = 130.0 - i;
        const float yPeak = (float) transferCurvePeak (x);
        const float yRms = (float) transferCurveRms (x);
        const juce::Point<float> peakPoint ((float) i, yPeak);
        // A larger y means a lower output, so the combined curve follows whichever path reduces
        // more.
        const juce::Point<float> combined ((float) i, yPeak > yRms ? yPeak : yRms);

        // From the combined curve to the peak curve: shades the band where
        // the RMS path compresses more.
        g.setColour (juce::Colour (0x320582ff));
        g.drawLine ({ previous, peakPoint }, 2.0f);

        g.setColour (juce::Colour (0xff0582ff));
        g.drawLine ({ previous, combined }, 2.0f);

        // The next pair of segments starts from the combined point, not the peak point.
        previous = combined;
    }

    // The output level at the threshold, rounded to whole pixels; slope and dry mix play no part.
    const float yThreshold = (float) -juce::roundToInt (2.0f * (thresholdDb + makeupDb + outGainDb));
    const float yKnee = (float) -juce::roundToInt (2.0f * (thresholdDb - kneeDb + makeupDb + outGainDb));

    g.setColour (juce::Colour (0xffff1400));
    g.drawRect (juce::Rectangle<float> (0.0f, yThreshold, 130.0f, 1.0f), 1.0f);
    // Only a positive knee shades. For example, threshold -20, knee 6 and no gains give lines at
    // 40 and 52, so the band is 12 pixels high.
    if (yKnee > yThreshold)
    {
        g.setColour (juce::Colour (0x1eff1400));
        g.fillRect (juce::Rectangle<float> (0.0f, yThreshold, 130.0f, yKnee - yThreshold));
    }

    juce::String readout;
    juce::Colour readoutColour;

    if (getDryWetReadout (readout, readoutColour))
    {
        g.setColour (readoutColour);
        g.setFont (juce::Font ("Arial", 11.5f, juce::Font::plain));
        // The text is right-aligned at x = 129 with its baseline at y = 128, in the bottom-right
        // corner.
        g.drawSingleLineText (readout, 129, 128, juce::Justification::right);
    }
}
