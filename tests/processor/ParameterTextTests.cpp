/*
 * Tests the text forms of parameter values: the number formatters, the value-to-text function of
 * each index, and the name, text and length limits the processor gives a host. `textOf` seeds the
 * text with "unchanged", so a case where the function writes nothing is visible in the table.
 * `valueFor` inverts cubic mappings, so a case can land just beside the value where a text changes
 * form.
 */
#include "CorlathAudioProcessor.h"
#include "HostText.h"
#include "ParameterText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantreel;

namespace
{
    // The value that makes x^3 * scale + offset equal target.
    double valueFor (double target, double scale, double offset)
    {
        // Example: the attack maps v to 0.01 + 499.99·v³ ms. For a target of 10.2 ms this gives
        // cbrt(10.19 / 499.99), about 0.273.
        return std::cbrt ((target - offset) / scale);
    }

    std::string textOf (int index, double value)
    {
        juce::String text ("unchanged");
        // The function only overwrites `text` when it has a form for the value; otherwise the seed
        // stays.
        getValueToTextFunction (index) (value, text);
        return text.toStdString();
    }

    struct TextCase
    {
        int index;
        double value;
        const char* expected;
    };
}

TEST (NumberForms, FixedFormRoundsHalvesAwayFromZeroAndKeepsTheSign)
{
    // Halves round away from zero, whatever binary error 2.25 has as a double.
    EXPECT_EQ (fixedText (2.25, 1), "2.3");        // printf would give 2.2
    EXPECT_EQ (fixedText (-2.25, 1), "-2.3");
    // A negative value that rounds to zero keeps its minus sign, but a negative zero itself prints
    // without one.
    EXPECT_EQ (fixedText (-0.004, 1), "-0.0");
    EXPECT_EQ (fixedText (-0.0, 1), "0.0");
    EXPECT_EQ (fixedText (0.005, 2), "0.01");
    EXPECT_EQ (fixedText (123.456, 2), "123.46");
    EXPECT_EQ (fixedText (0.0, 2), "0.00");

    // `roundedText` rounds ties to even, unlike `fixedText`: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ (roundedText (2.5), "2");            // ties to even
    EXPECT_EQ (roundedText (3.5), "4");
    EXPECT_EQ (roundedText (-2.5), "-2");
}

TEST (NumberForms, HugeAndNonFiniteValuesDoNotOverflow)
{
    // 1e30 has 31 integer digits, plus ".0", for 33 characters. All of them are kept, with no
    // fixed-size buffer cut.
    EXPECT_EQ (fixedText (1.0e30, 1).length(), 33);
    EXPECT_FALSE (fixedText (std::numeric_limits<double>::infinity(), 2).isEmpty());
    EXPECT_FALSE (fixedText (std::nan (""), 2).isEmpty());
}

TEST (ValueToText, TableOfDisplayTexts)
{
    // Expected display texts per index. Decimals and units change at thresholds, such as ms versus
    // s for releases and 0.00 versus 0.0 dB for makeup, and "Off" appears at a dry mix of 0.
    const TextCase cases[] = {
        { thresholdParam, 0.0, "0.0 dB" },
        { thresholdParam, 0.0005, "-0.0 dB" },
        { thresholdParam, 1.0, "-60.0 dB" },
        { peakCrestParam, 0.5, "6.0 dB" },
        { softKneeParam, 1.0, "20.0 dB" },

        { ratioParam, 0.0, "1.0:1" },
        { ratioParam, 0.25, "1.5:1" },
        { ratioParam, 0.5, "2.0:1" },
        { ratioParam, 0.75, "4.5:1" },
        { ratioParam, 1.0, "7.0:1" },

        { attackParam, 0.0, "0.01 ms" },
        { attackParam, 0.5, "63 ms" },
        { attackParam, 1.0, "500 ms" },
        { attackParam, valueFor (0.996, 499.99, 0.01), "1.00 ms" },
        { attackParam, valueFor (9.96, 499.99, 0.01), "10.0 ms" },
        { attackParam, valueFor (10.2, 499.99, 0.01), "10 ms" },

        { releasePeakParam, 0.0, "5.0 ms" },
        { releasePeakParam, 0.5, "254 ms" },
        { releaseRMSParam, 1.0, "2.0 s" },
        { releaseRMSParam, valueFor (1004.4, 1995.0, 5.0), "1004 ms" },   // seconds only from t + 0.5 = 1000
        { releaseRMSParam, valueFor (1004.6, 1995.0, 5.0), "1.0 s" },

        { makeupParam, 0.0, "-60.00 dB" },
        { makeupParam, 0.25, "-15.00 dB" },
        { makeupParam, 0.5, "0.0 dB" },
        { makeupParam, 1.0, "18.0 dB" },

        { dryMixParam, 0.0, "Off" },
        { dryMixParam, 0.0005, "-60.0 dB" },
        { dryMixParam, 1.0, "0.0 dB" },

        { keyHPFrequencyParam, 0.0, "30 Hz" },
        { keyHPFrequencyParam, 0.5, "110 Hz" },
        { keyHPFrequencyParam, 1.0, "400 Hz" },

        { outGainParam, 0.0, "-12.0 dB" },
        { outGainParam, 1.0, "12.0 dB" },
        { keyStereoDiffParam, 0.5, "50.0 %" },

        { keyHPSlopeParam, 0.0, "off" },
        { keyHPSlopeParam, (double) 0.1f, "3 dB/oct" },
        { keyHPSlopeParam, (double) 0.2f, "6 dB/oct" },
        { keyHPSlopeParam, (double) 0.3f, "12 dB/oct" },
        { keyHPSlopeParam, 0.1, "unchanged" },      // the double 0.1 is not the selector's float
        { keyHPSlopeParam, 0.333, "unchanged" },

        { deltaParam, 0.5, "off" },
        { bypassParam, 0.51, "on" },
        { peakRatioParam, 0.49, "Compressor" },
        { peakRatioParam, 0.5, "Limiter" },
        { qualityParam, 0.49, "Precise" },
        { qualityParam, 0.5, "Eco" },

        { meterScaleParam, 0.0, "6 dB" },
        { meterScaleParam, 0.25, "12 dB" },
        { meterScaleParam, 0.5, "24 dB" },
        { meterScaleParam, 0.75, "48 dB" },
        { meterScaleParam, 1.0, "48 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.index, c.value), c.expected) << "index " << c.index << ", value " << c.value;
}

TEST (ParameterText, ProcessorTextsNamesAndUnknownIndices)
{
    CorlathAudioProcessor processor;

    // 0.333 is not one of the selector's floats, so the text shows the number. The engine still
    // receives mode 3 (ProcessorTests).
    processor.setParameter (keyHPSlopeParam, 0.333f);
    EXPECT_EQ (processor.getParameterText (keyHPSlopeParam), "0.33");
    processor.setParameter (keyHPSlopeParam, 0.05f);
    EXPECT_EQ (processor.getParameterText (keyHPSlopeParam), "0.05");
    processor.setParameter (keyHPSlopeParam, 0.3f);
    EXPECT_EQ (processor.getParameterText (keyHPSlopeParam), "12 dB/oct");

    // Indices 18 to 20 fall inside the 21 that `getNumParameters` reports, yet have no name. On a
    // new instance they read 0 like indices that are truly out of range.
    for (int index : { 18, 19, 20, 21, -1, 1000 })
    {
        EXPECT_EQ (processor.getParameterName (index), "");
        EXPECT_EQ (processor.getParameter (index), 0.0f);
        EXPECT_EQ (processor.getParameterText (index), "0.00");
    }

    // Counts 21 parameters even though only some indices are named.
    EXPECT_EQ (processor.getNumParameters(), 21);
    EXPECT_EQ (processor.getParameterName (keyHPFrequencyParam), "Key HP Frequency");

    // The host asks for unit labels through this deprecated call: none, the
    // units are in the texts.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_EQ (processor.getParameterLabel (keyHPFrequencyParam), "");
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

TEST (ParameterText, HostFieldsGetAtMost15ByteNamesAnd23ByteTexts)
{
    CorlathAudioProcessor processor;

    // What JUCE's VST2 wrapper asks for: names of up to 32 characters.
    EXPECT_EQ (processor.getParameterName (keyHPFrequencyParam, 32), "Key HP Frequenc");
    EXPECT_EQ (processor.getParameterName (keyStereoDiffParam, 32), "Key Stereo Diff");
    EXPECT_EQ (processor.getParameterName (thresholdParam, 32), "Threshold");

    // An absurd value is taken into 0..1, so its text fits the field.
    processor.setParameter (thresholdParam, 1.0e30f);
    // 1.0e30 is clamped to 1.0, which gives the threshold's end text.
    EXPECT_EQ (processor.getParameterText (thresholdParam), "-60.0 dB");

    // "é" is two UTF-8 bytes, so keeping 3 bytes would split it. The whole character is dropped
    // instead.
    EXPECT_EQ (cutToUtf8Bytes (juce::String (juce::CharPointer_UTF8 ("ab\xc3\xa9")), 3), "ab");
}
