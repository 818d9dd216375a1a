// Host requests whose answer JUCE 7's wrapper would give differently, for
// both plug-in binaries: the sample rate a host may leave unset, what a new
// latency is announced with, and parameter writes of an unchanged value.

#include "HostAudio.h"
#include "HostFixture.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using namespace vst2host;

namespace
{
constexpr int programGlue = 1;
constexpr int releaseRMSIndex = 6;
constexpr int qualityIndex = 16;
} // namespace

using Vst2HostRequests = HostTest;

TEST_F (Vst2HostRequests, RateNotAFiniteNumberAbove0IsTakenAs44100)
{
    const auto in = pumpingNoise (20000);

    auto renderAt = [&] (HostedPlugin& p, float rate)
    {
        p.dispatch (effSetProgram, 0, programGlue);
        p.resume (rate, 512);
        EXPECT_EQ (p.effect()->initialDelay, 184) << rate;
        return render (p, in, 512);
    };

    const auto reference = renderAt (*plugin, 44100.0f);

    for (float rate : { 0.0f, -1.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        HostedPlugin other;
        ASSERT_TRUE (other.isValid());
        const auto out = renderAt (other, rate);

        EXPECT_TRUE (out == reference) << "rate " << rate;

        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "rate " << rate << ", frame " << i;
    }
}

// A new latency: the initial delay, then one display refresh before the
// call that switched processing on returns, and nothing else (no
// input/output-changed notice, nothing later from another thread).
TEST_F (Vst2HostRequests, NewLatencyIsAnnouncedWithOneDisplayRefreshOnly)
{
    for (double rate : { 44100.0, 96000.0, 48000.0 })
    {
        plugin->clearRequests();
        plugin->resume (rate, 512);
        EXPECT_EQ (plugin->countRequests (&isUpdateDisplayOpcode), 1) << "while switching on at " << rate << " Hz";

        std::this_thread::sleep_for (std::chrono::milliseconds (150));
        EXPECT_EQ (plugin->countRequests (&isUpdateDisplayOpcode), 1) << rate << " Hz";
        EXPECT_EQ (plugin->countRequests (&isIOChangedOpcode), 0) << rate << " Hz";
    }

    // The same latency again: nothing to announce.
    plugin->clearRequests();
    plugin->resume (48000.0, 256);
    std::this_thread::sleep_for (std::chrono::milliseconds (150));
    EXPECT_EQ (plugin->countRequests (&isUpdateDisplayOpcode), 0);
    EXPECT_EQ (plugin->countRequests (&isIOChangedOpcode), 0);

    // Audio before any switch-on: the plug-in switches itself on and tells
    // the host before the block returns.
    HostedPlugin other;
    ASSERT_TRUE (other.isValid());
    other.dispatch (effSetSampleRate, 0, 0, nullptr, 96000.0f);
    other.dispatch (effSetBlockSize, 0, 256);
    other.clearRequests();

    Signal in (256), out (256);
    other.process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), 256);
    EXPECT_EQ (other.effect()->initialDelay, 8);
    EXPECT_EQ (other.countRequests (&isUpdateDisplayOpcode), 1);

    std::this_thread::sleep_for (std::chrono::milliseconds (150));
    EXPECT_EQ (other.countRequests (&isUpdateDisplayOpcode), 1);
    EXPECT_EQ (other.countRequests (&isIOChangedOpcode), 0);
}

// Quality written after a Release RMS change re-derives the detector's
// coefficients, which sets the second RMS stage's release back to 3x the
// Release RMS time (a Release RMS change alone leaves it at 4x). A host that
// writes Quality's current value again must get that, as with any other write.
TEST_F (Vst2HostRequests, ParameterWriteOfTheCurrentValueReachesTheProcessor)
{
    const auto in = pumpingNoise (60000);
    const float quality = 0.0f;

    auto renderWith = [&] (const std::vector<std::pair<int, float>>& writes)
    {
        HostedPlugin p;
        EXPECT_TRUE (p.isValid());
        p.dispatch (effSetProgram, 0, programGlue);
        EXPECT_EQ (p.getParameter (qualityIndex), quality);
        p.resume (44100.0, 256);

        // The writes come while audio runs: switching on derives the
        // coefficients afresh.
        return render (p, in, 256, [&] (std::size_t pos)
        {
            if (pos == 256 * 40)
                for (const auto& [index, value] : writes)
                    p.setParameter (index, value);
        });
    };

    const auto releaseAlone = renderWith ({ { releaseRMSIndex, 0.65f } });
    const auto qualityAgain = renderWith ({ { releaseRMSIndex, 0.65f }, { qualityIndex, quality } });
    const auto qualityThereAndBack = renderWith ({ { releaseRMSIndex, 0.65f }, { qualityIndex, 1.0f },
                                                   { qualityIndex, quality } });

    EXPECT_TRUE (qualityAgain == qualityThereAndBack);
    EXPECT_TRUE (qualityAgain != releaseAlone);
}
