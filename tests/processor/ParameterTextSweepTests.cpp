// Every display text over the whole normalised range: the number each shows
// against what the engine is given for the same value, and the texts
// themselves against hashes recorded from them.
#include "CorlathAudioProcessor.h"
#include "MeterScale.h"
#include "ParameterIndex.h"
#include "ParameterMapping.h"
#include "ParameterText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vantreel;

namespace
{
    // Where a text changes its form: the steps at 0.25, 0.5 and 0.75, the
    // slope selector's values, the first doubles at which the attack reads
    // 1.00 ms, reaches 1 ms, reads 10.0 ms and reaches 10 ms, and at which the
    // release reaches 10 ms and switches to seconds.
    constexpr double branchPoints[] = {
        0.25, 0.5, 0.75, (double) 0.1f, (double) 0.2f, (double) 0.3f,
        0x1.00bca40f60d4bp-3, 0x1.012ba994959e1p-3, 0x1.1566b40fb6695p-2, 0x1.15dd93983cb7p-2,
        0x1.163039bd7cde6p-3, 0x1.96a565b924eeap-1,
    };

    // A value and its eight neighbours on each side, in the type's own steps.
    template <typename T>
    void addWithNeighbours (std::vector<T>& values, T point)
    {
        T below = point, above = point;
        values.push_back (point);

        for (int k = 0; k < 8; ++k)
        {
            below = std::nextafter (below, T (0));
            above = std::nextafter (above, T (1));
            values.push_back (below);
            values.push_back (above);
        }
    }

    // Every step of 1/4096, and 8 floats on each side of each branch point:
    // values the host can send, all in 0..1.
    std::vector<float> sweepFloats()
    {
        std::vector<float> values;

        for (int i = 0; i <= 4096; ++i)
            values.push_back ((float) i / 4096.0f);

        for (double point : branchPoints)
            addWithNeighbours (values, (float) point);

        values.push_back (std::numeric_limits<float>::denorm_min());
        values.push_back (std::nextafter (1.0f, 0.0f));
        return values;
    }

    // The same as doubles, with 8 doubles on each side of each branch point:
    // the editor's knobs pass any double.
    std::vector<double> sweepDoubles()
    {
        std::vector<double> values;

        for (float v : sweepFloats())
            values.push_back (v);

        for (double point : branchPoints)
            addWithNeighbours (values, point);

        values.push_back (std::numeric_limits<double>::denorm_min());
        return values;
    }

    std::string hostText (int index, double v)
    {
        juce::String text = fixedText (v, 2);
        getValueToTextFunction (index) (v, text);
        return text.toStdString();
    }

    double dbOfGain (double gain) { return 20.0 * std::log10 (gain); }

    // A text's number, how many decimals it shows and what follows it (all of
    // it for a text without a number).
    struct Reading
    {
        double number;
        int decimals;
        std::string unit;
    };

    Reading read (const std::string& text)
    {
        const char* start = text.c_str();
        char* end = nullptr;
        const double number = std::strtod (start, &end);
        const char* point = std::strchr (start, '.');
        const int decimals = point != nullptr && point < end ? (int) (end - point - 1) : 0;
        return { number, decimals, end };
    }

    // A parameter shown as a number, and what the engine holds for it in the
    // unit of its text.
    struct NumberMapping
    {
        int index;
        const char* unit;
        double (*engineValue) (const DynamicsEngine&);
    };

    const NumberMapping numberMappings[] = {
        { thresholdParam,      " dB", [] (const DynamicsEngine& e) { return e.thresholdDb; } },
        { peakCrestParam,      " dB", [] (const DynamicsEngine& e) { return e.detector.crestDb; } },
        { softKneeParam,       " dB", [] (const DynamicsEngine& e) { return e.kneeDb; } },
        { attackParam,         " ms", [] (const DynamicsEngine& e) { return e.attackMs; } },
        { releasePeakParam,    " ms", [] (const DynamicsEngine& e) { return e.releasePeakMs; } },
        { releaseRMSParam,     " ms", [] (const DynamicsEngine& e) { return e.releaseRMSMs; } },
        { makeupParam,         " dB", [] (const DynamicsEngine& e) { return dbOfGain (e.makeupGain); } },
        { dryMixParam,         " dB", [] (const DynamicsEngine& e) { return dbOfGain (e.dryMixGain); } },
        { keyHPFrequencyParam, " Hz", [] (const DynamicsEngine& e) { return e.keyHPFrequencyHz; } },
        { outGainParam,        " dB", [] (const DynamicsEngine& e) { return dbOfGain (e.outputGain); } },
        { keyStereoDiffParam,  " %",  [] (const DynamicsEngine& e) { return e.stereoDiffAmount * 100.0; } },
    };

    // A parameter shown as one of two words.
    struct SwitchMapping
    {
        int index;
        const char* whenOn;
        const char* whenOff;
        bool (*engineState) (const DynamicsEngine&);
    };

    const SwitchMapping switchMappings[] = {
        { deltaParam,     "on",      "off",        [] (const DynamicsEngine& e) { return e.deltaFlag; } },
        { bypassParam,    "on",      "off",        [] (const DynamicsEngine& e) { return e.bypassFlag; } },
        { peakRatioParam, "Limiter", "Compressor", [] (const DynamicsEngine& e) { return e.peakFollowsRatio; } },
        { qualityParam,   "Precise", "Eco",        [] (const DynamicsEngine& e) { return e.preciseMode != 0; } },
    };

    std::string numberText (double x)
    {
        std::ostringstream stream;
        stream << std::setprecision (9) << x;
        return stream.str();
    }

    // Why a value's text does not show what the engine holds for it, or
    // nothing when it does.
    std::string whyTextDiffers (int index, float v, const std::string& text, const DynamicsEngine& engine)
    {
        for (const auto& m : numberMappings)
        {
            if (m.index != index)
                continue;

            if (index == dryMixParam && text == "Off")
                return engine.dryMixGain == 0.0 ? "" : "the dry signal is not off";

            auto shown = read (text);
            const double setting = m.engineValue (engine);

            // Releases are shown in seconds from where their whole
            // milliseconds would read 1005.
            if ((index == releasePeakParam || index == releaseRMSParam) && shown.unit == " s")
            {
                if (setting < 1004.5)
                    return "seconds for " + numberText (setting) + " ms";

                shown = { shown.number * 1000.0, shown.decimals - 3, " ms" };
            }

            if (shown.unit != m.unit)
                return "not a number with \"" + std::string (m.unit) + "\"";

            const double halfDigit = 0.5 * std::pow (10.0, -shown.decimals);
            return std::abs (shown.number - setting) <= halfDigit + 1.0e-4 ? "" : "the engine is given " + numberText (setting);
        }

        for (const auto& m : switchMappings)
        {
            if (m.index != index)
                continue;

            const bool on = m.engineState (engine);

            // Quality's one difference, on purpose: "Eco" from 0.5 on, while
            // the engine leaves precise mode only above 0.5.
            if (index == qualityParam && v == 0.5f)
                return text == "Eco" && on ? "" : "not \"Eco\" in precise mode at 0.5";

            return text == (on ? m.whenOn : m.whenOff) ? "" : std::string ("the engine is ") + (on ? "on" : "off");
        }

        // The slope is named only at the selector's exact values, and then it
        // names the engine's mode; any other value shows itself.
        if (index == keyHPSlopeParam)
        {
            const char* const names[numKeyHPSlopes] = { "off", "3 dB/oct", "6 dB/oct", "12 dB/oct" };
            const bool named = keyHPSlopeNamedBy (v) != numKeyHPSlopes;
            const auto expected = named ? std::string (names[engine.keyHPSlopeMode]) : fixedText (v, 2).toStdString();
            return text == expected ? "" : "the engine's mode is " + std::to_string (engine.keyHPSlopeMode);
        }

        // The meter draws the range its text names (ReductionMeterTests).
        if (index == meterScaleParam)
        {
            const int rangeDb = meterScaleRangeDb[meterScaleFor (v)];
            return text == std::to_string (rangeDb) + " dB" ? "" : "the meter shows " + std::to_string (rangeDb) + " dB";
        }

        return "";
    }

    std::uint64_t fnv1a (std::uint64_t hash, const std::string& text)
    {
        // The terminating NUL too, so that the texts cannot run into each other.
        for (size_t i = 0; i <= text.size(); ++i)
        {
            hash ^= (unsigned char) text.c_str()[i];
            hash *= 0x100000001b3ull;
        }

        return hash;
    }
}

// The texts do not compute from the engine's settings but from the value
// again, so this takes each text at its word: its number must be the engine's
// setting for the same value within half a unit of its last digit (and a
// little more, as some settings are computed in single precision). Ratio is
// not here: its text has a scale of its own (TableOfDisplayTexts).
TEST (ParameterTextSweep, EveryTextShowsWhatTheEngineIsGiven)
{
    auto engine = std::make_unique<DynamicsEngine>();
    CorlathAudioProcessor processor;
    const auto values = sweepFloats();

    struct Tally { int count = 0; std::string first; };
    Tally tallies[numNamedParams];

    for (float v : values)
        for (int index = 0; index < numNamedParams; ++index)
        {
            processor.setParameter (index, v);
            applyParameterToEngine (*engine, index, v);
            const auto text = processor.getParameterText (index).toStdString();
            const auto why = whyTextDiffers (index, v, text, *engine);

            if (! why.empty() && tallies[index].count++ == 0)
                tallies[index].first = "\"" + text + "\" at " + numberText (v) + ": " + why;
        }

    for (int index = 0; index < numNamedParams; ++index)
        EXPECT_EQ (tallies[index].count, 0) << getParameterNameText (index) << " disagrees at "
                                            << tallies[index].count << " of " << values.size()
                                            << " values, first " << tallies[index].first;
}

// The texts byte for byte, as hosts and saved projects know them: a hash of
// each parameter's texts over the sweep, floats and doubles. A parameter whose
// hash changes shows another text somewhere in 0..1; a deliberate change
// records the new hash printed. Key HP Frequency is left out: its texts go
// through expf and logf, whose last bit the maths library decides (its
// agreement with the engine is checked above).
TEST (ParameterTextSweep, TextsAreTheRecordedOnes)
{
    struct Recorded { int index; std::uint64_t hash; };
    const Recorded recorded[] = {
        { thresholdParam,      0x353efd321f410da2ull },
        { peakCrestParam,      0x27f4c18d3873202eull },
        { softKneeParam,       0x721945c1afda6c81ull },
        { ratioParam,          0x4650a39fe2ab8233ull },
        { attackParam,         0x916e02c0dba7194dull },
        { releasePeakParam,    0x2d51c8e50c3e6a2full },
        { releaseRMSParam,     0x2d51c8e50c3e6a2full },
        { makeupParam,         0xcea031c36839f9d8ull },
        { dryMixParam,         0x5f75c2dc807cbc82ull },
        { outGainParam,        0xc166358ad0dec3b0ull },
        { keyStereoDiffParam,  0x0abcf287b3467bf1ull },
        { keyHPSlopeParam,     0x3c6e6f0801639822ull },
        { deltaParam,          0x2d62ff1c5b110ec7ull },
        { bypassParam,         0x2d62ff1c5b110ec7ull },
        { peakRatioParam,      0x5a442eba10980c09ull },
        { qualityParam,        0x4de869df16d6093dull },
        { meterScaleParam,     0x392df0ec667d77edull },
    };

    const auto values = sweepDoubles();

    for (const auto& r : recorded)
    {
        std::uint64_t hash = 0xcbf29ce484222325ull;

        for (double v : values)
            hash = fnv1a (hash, hostText (r.index, v));

        EXPECT_EQ (hash, r.hash) << getParameterNameText (r.index) << ": new hash 0x" << std::hex << hash << "ull";
    }
}
