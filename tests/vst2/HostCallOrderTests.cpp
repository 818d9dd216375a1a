// Hosts that call in another order than switching processing on last: an
// audio editor that applies an effect sets the track's rate after switching
// on, and processes straight away. The audio must be that of a host that set
// the rate first, for both plug-in binaries.

#include "HostAudio.h"
#include "HostFixture.h"

#include <cstdint>
#include <vector>

using namespace vst2host;

namespace
{
constexpr int hostBlock = 8192;

int latencyAt (double rate)
{
    return rate < 88200.0 ? 184 : 8;
}

// A saved state whose current program is not the first one and whose
// release and quality settings differ from it.
std::vector<std::uint8_t> savedSession()
{
    HostedPlugin source;
    source.dispatch (effSetProgram, 0, 9);   // "Drum Bus: Snappy"
    source.setParameter (6, 0.35f);          // Release RMS
    source.setParameter (16, 1.0f);          // Quality: Precise
    source.setParameter (0, 0.4f);           // Threshold
    return source.getChunk();
}

void setRate (HostedPlugin& plugin, double rate)
{
    plugin.dispatch (effSetSampleRate, 0, 0, nullptr, (float) rate);
}

// The order of a popular audio editor, call for call.
Signal renderInEditorOrder (double trackRate, const std::vector<std::uint8_t>& session, const Signal& in)
{
    HostedPlugin plugin;
    setRate (plugin, 48000.0);
    plugin.dispatch (effSetProgram, 0, 0);
    setRate (plugin, 44100.0);
    plugin.dispatch (effSetBlockSize, 0, hostBlock);
    plugin.dispatch (effMainsChanged, 0, 1);
    plugin.dispatch (effStartProcess);
    plugin.setChunk (session);

    plugin.clearRequests();
    setRate (plugin, trackRate);
    plugin.dispatch (effSetBlockSize, 0, hostBlock);

    // The latency is the track rate's as soon as the request returns, and the
    // host was asked to refresh its display exactly when it changed.
    EXPECT_EQ (plugin.effect()->initialDelay, latencyAt (trackRate)) << trackRate << " Hz";
    EXPECT_EQ (plugin.countRequests (&isUpdateDisplayOpcode), latencyAt (trackRate) != 184 ? 1 : 0)
        << trackRate << " Hz";

    const auto out = render (plugin, in, hostBlock);
    plugin.dispatch (effStopProcess);
    plugin.dispatch (effMainsChanged, 0, 0);
    return out;
}

// The same host with the rate set before switching on.
Signal renderInTextbookOrder (double trackRate, const std::vector<std::uint8_t>& session, const Signal& in)
{
    HostedPlugin plugin;
    plugin.dispatch (effSetProgram, 0, 0);
    plugin.setChunk (session);
    setRate (plugin, trackRate);
    plugin.dispatch (effSetBlockSize, 0, hostBlock);
    plugin.dispatch (effMainsChanged, 0, 1);
    plugin.dispatch (effStartProcess);
    EXPECT_EQ (plugin.effect()->initialDelay, latencyAt (trackRate));

    const auto out = render (plugin, in, hostBlock);
    plugin.dispatch (effStopProcess);
    plugin.dispatch (effMainsChanged, 0, 0);
    return out;
}
} // namespace

using Vst2CallOrder = HostTest;

TEST_F (Vst2CallOrder, RateSetWhileProcessingGivesTheAudioOfTheRateSetFirst)
{
    const auto session = savedSession();
    const auto in = pumpingNoise (3 * hostBlock + 1000);

    for (double trackRate : { 22050.0, 48000.0, 96000.0 })
    {
        const auto expected = renderInTextbookOrder (trackRate, session, in);
        EXPECT_TRUE (renderInEditorOrder (trackRate, session, in) == expected) << trackRate << " Hz";
    }
}

TEST_F (Vst2CallOrder, RateSetAgainWhileProcessingAfterAudioStartsFromRest)
{
    // A rate change between blocks is a switch-off, the new rate and a
    // switch-on: the engine starts from rest, as a fresh render at that rate.
    const auto in = pumpingNoise (20000);

    for (double rate : { 96000.0, 22050.0 })
    {
        HostedPlugin fresh;
        fresh.dispatch (effSetProgram, 0, 1);
        fresh.resume (rate, 512);
        const auto expected = render (fresh, in, 512);

        plugin->dispatch (effSetProgram, 0, 1);
        plugin->resume (44100.0, 512);
        render (*plugin, pumpingNoise (5000, 99), 512);
        setRate (*plugin, rate);
        EXPECT_EQ (plugin->effect()->initialDelay, latencyAt (rate));
        EXPECT_TRUE (render (*plugin, in, 512) == expected) << rate << " Hz";

        // The same rate again changes nothing.
        plugin->clearRequests();
        setRate (*plugin, rate);
        EXPECT_EQ (plugin->countRequests (&isUpdateDisplayOpcode), 0);
        plugin->suspend();
    }
}
