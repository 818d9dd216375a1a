// Values from outside the plug-in that are not what they should be, for both
// plug-in binaries: parameter values that are not numbers or lie outside
// 0..1, damaged values in a saved state, NaN and infinity in the input, and a
// block sent after processing was switched off. None of them may leave the
// output non-finite once it is gone, nor crash the plug-in.

#include "HostAudio.h"
#include "HostFixture.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace vst2host;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

constexpr int numNamedParams = 18;
constexpr int programDrumCrusherIII = 16;

// Keys of the saved values, by parameter index.
const char* const stateKeys[numNamedParams] = {
    "threshold", "peakcrest", "softknee", "ratio", "attack", "releasepeak", "releaserms", "makeup", "drymix",
    "keyhpfrequency", "outgain", "keystereodiff", "keyhpslope", "delta", "bypass", "peakratio", "quality",
    "meterscale",
};

bool allFinite (const Signal& s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
            return false;

    return true;
}

// The value a host's value is taken as: NaN changes nothing, the rest is
// brought into 0..1.
float takenAs (float hostValue, float before)
{
    if (std::isnan (hostValue))
        return before;

    return hostValue < 0.0f ? 0.0f : (hostValue > 1.0f ? 1.0f : hostValue);
}

// The framed chunk with one value of its first program replaced.
std::vector<std::uint8_t> withFirstProgramValue (const std::vector<std::uint8_t>& chunk, const std::string& key,
                                                 const std::string& value)
{
    auto text = chunkText (chunk);
    const auto program = text.find ("<program ");
    const auto attribute = text.find (" " + key + "=\"", program);

    if (program == std::string::npos || attribute == std::string::npos)
        return {};

    const auto start = attribute + key.size() + 3;
    text.replace (start, text.find ('"', start) - start, value);
    return frameChunk (text);
}
} // namespace

using Vst2OutsideValues = HostTest;

TEST_F (Vst2OutsideValues, BadParameterValuesAreTakenIntoRangeAndLeaveTheAudioFinite)
{
    const float badValues[] = { notANumber, infinity, -infinity, -5.0f, 5.0f, 3.4e38f, -3.4e38f };
    const auto in = pumpingNoise (2048);

    for (int index = 0; index < numNamedParams; ++index)
    {
        HostedPlugin hosted;
        ASSERT_TRUE (hosted.isValid());
        hosted.dispatch (effSetProgram, 0, programDrumCrusherIII);
        hosted.resume (44100.0, 1024);
        const float original = hosted.getParameter (index);

        for (float bad : badValues)
        {
            const float before = hosted.getParameter (index);
            hosted.setParameter (index, bad);
            EXPECT_EQ (hosted.getParameter (index), takenAs (bad, before)) << "index " << index << ", value " << bad;
            EXPECT_TRUE (allFinite (render (hosted, in, 1024))) << "index " << index << " set to " << bad;

            hosted.setParameter (index, original);
            EXPECT_TRUE (allFinite (render (hosted, in, 1024))) << "index " << index << " restored after " << bad;
        }
    }

    // The unnamed slots take such values without harm too.
    for (int index = numNamedParams; index < numParams; ++index)
        for (float bad : badValues)
            plugin->setParameter (index, bad);

    plugin->resume (44100.0, 512);
    EXPECT_TRUE (allFinite (render (*plugin, in, 512)));
}

TEST_F (Vst2OutsideValues, DamagedSavedValuesReadInRangeOrAsTheFirstFactoryProgram)
{
    struct Damage
    {
        const char* text;
        bool isNumber;
        float clampedTo;
    };

    const Damage damages[] = {
        { "nan", false, 0.0f },        { "inf", false, 0.0f },   { "-inf", false, 0.0f },
        { "1e309", false, 0.0f },      { "1e10", true, 1.0f },   { "2147483648", true, 1.0f },
        { "-5", true, 0.0f },          { "8.5", true, 1.0f },
    };

    const auto fresh = plugin->allParameters();   // the first factory program
    const auto saved = plugin->getChunk();
    const auto in = pumpingNoise (2048);
    plugin->resume (44100.0, 512);
    HostedPlugin reloaded;

    for (int index = 0; index < numNamedParams; ++index)
    {
        for (const auto& damage : damages)
        {
            const auto chunk = withFirstProgramValue (saved, stateKeys[index], damage.text);
            ASSERT_FALSE (chunk.empty()) << stateKeys[index];
            plugin->setChunk (chunk);

            const float want = damage.isNumber ? damage.clampedTo : fresh[(std::size_t) index];
            EXPECT_EQ (plugin->getParameter (index), want) << stateKeys[index] << "=\"" << damage.text << '"';
            EXPECT_TRUE (allFinite (render (*plugin, in, 512))) << stateKeys[index] << "=\"" << damage.text << '"';

            // What the plug-in saves again is in range.
            reloaded.setChunk (plugin->getChunk());
            EXPECT_EQ (reloaded.getParameter (index), want) << stateKeys[index] << "=\"" << damage.text << '"';
        }
    }

    // A chunk of the plug-in's own making still loads exactly.
    plugin->setChunk (saved);
    EXPECT_TRUE (sameChunk (plugin->getChunk(), saved));
}

TEST_F (Vst2OutsideValues, NonFiniteInputSamplesAreReadAsSilence)
{
    const int numChannels = plugin->effect()->numOutputs;
    const auto clean = pumpingNoise (8000);
    const std::size_t badFrame = 3000;

    auto renderAt = [] (double rate, const Signal& in)
    {
        HostedPlugin hosted;
        hosted.dispatch (effSetProgram, 0, 1);
        hosted.resume (rate, 512);
        return render (hosted, in, 512);
    };

    for (double rate : { 44100.0, 96000.0 })
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto zeroed = clean;
            (channel == 0 ? zeroed.left : zeroed.right)[badFrame] = 0.0f;
            const auto expected = renderAt (rate, zeroed);

            for (float bad : { notANumber, infinity, -infinity })
            {
                auto in = clean;
                (channel == 0 ? in.left : in.right)[badFrame] = bad;

                const auto out = renderAt (rate, in);
                EXPECT_TRUE (out == expected) << rate << " Hz, channel " << channel << ", sample " << bad;
                EXPECT_TRUE (allFinite (out));
            }
        }
    }
}

TEST_F (Vst2OutsideValues, BlockAfterSwitchOffIsSilentAndHarmless)
{
    const auto in = pumpingNoise (6000);

    HostedPlugin reference;
    reference.dispatch (effSetProgram, 0, 1);
    reference.resume (44100.0, 512);
    const auto expected = render (reference, in, 512);

    plugin->dispatch (effSetProgram, 0, 1);
    plugin->resume (44100.0, 512);
    render (*plugin, in, 512);
    plugin->suspend();

    // A late block after audio ran: silence, nothing processed.
    Signal late (512);
    std::fill (late.left.begin(), late.left.end(), 7.0f);
    std::fill (late.right.begin(), late.right.end(), 7.0f);
    plugin->process (in.left.data(), in.right.data(), late.left.data(), late.right.data(), 512);

    for (std::size_t i = 0; i < late.size(); ++i)
    {
        ASSERT_EQ (late.left[i], 0.0f) << "frame " << i;

        if (plugin->effect()->numOutputs > 1)
        {
            ASSERT_EQ (late.right[i], 0.0f) << "frame " << i;
        }
    }

    // Switched on again, it starts from rest.
    plugin->resume (44100.0, 512);
    EXPECT_TRUE (render (*plugin, in, 512) == expected);

    // Switched on and off with no audio between, a block is processed: the
    // plug-in switches itself on before it, as before a host's first switch-on.
    HostedPlugin neverPlayed;
    neverPlayed.dispatch (effSetProgram, 0, 1);
    neverPlayed.resume (44100.0, 512);
    neverPlayed.suspend();
    EXPECT_TRUE (render (neverPlayed, in, 512) == expected);
}
