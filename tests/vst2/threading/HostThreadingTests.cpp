// Host requests made on one thread while another thread is inside
// processReplacing, as hosts with a separate audio thread do.

#include "HostAudio.h"
#include "HostFixture.h"

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

using namespace vst2host;

namespace
{
// Runs blocks on a thread of its own until stopped; counts the blocks and
// the non-finite samples they gave.
class AudioThread
{
public:
    // The thread is declared last, so `plugin` and the counters are initialised before `run()`
    // starts on the new thread.
    explicit AudioThread (HostedPlugin& p) : plugin (p), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        stop();
    }

    // Clearing `running` ends the loop after its current block. A second call (as from the
    // destructor) finds the thread no longer joinable and returns.
    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    // Spins with `yield` and has no timeout, so it never returns if the thread stopped before
    // reaching `count`.
    void waitForBlocks (long count) const
    {
        while (blocksDone.load() < count)
            std::this_thread::yield();
    }

    long blocks() const { return blocksDone.load(); }
    long nonFiniteSamples() const { return nonFinite.load(); }

private:
    void run()
    {
        const int blockSize = 256;
        const auto in = pumpingNoise (blockSize * 64);
        Signal out (blockSize);
        std::size_t pos = 0;

        while (running)
        {
            plugin.process (in.left.data() + pos, in.right.data() + pos, out.left.data(), out.right.data(), blockSize);
            // Advances one block and wraps, so the reads cycle through the same noise without
            // running past its end.
            pos = (pos + blockSize) % in.size();

            // A sample index counts once when either channel is NaN or infinite.
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (out.left[(std::size_t) i]) || ! std::isfinite (out.right[(std::size_t) i]))
                    ++nonFinite;

            ++blocksDone;
        }
    }

    HostedPlugin& plugin;
    std::atomic<bool> running { true };
    std::atomic<long> blocksDone { 0 }, nonFinite { 0 };
    std::thread thread;
};
} // namespace

using Vst2Threads = HostTest;

TEST_F (Vst2Threads, SampleRateSetWhileAnotherThreadProcesses)
{
    plugin->dispatch (effSetProgram, 0, 1);
    plugin->resume (44100.0, 256);

    AudioThread audio (*plugin);
    audio.waitForBlocks (4);

    const double rates[] = { 96000.0, 48000.0, 22050.0, 88200.0, 44100.0 };

    // Sixty changes cycle the five rates twelve times. At 96000 and 88200 the delay is expected to
    // be 8; at 48000, 22050 and 44100 it is 184.
    for (int i = 0; i < 60; ++i)
    {
        const double rate = rates[i % 5];
        plugin->dispatch (effSetSampleRate, 0, 0, nullptr, (float) rate);
        EXPECT_EQ (plugin->effect()->initialDelay, rate < 88200.0 ? 184 : 8) << rate << " Hz";
        // Waiting for two more blocks makes the audio thread process at each rate before the next
        // change.
        audio.waitForBlocks (audio.blocks() + 2);
    }

    audio.stop();
    EXPECT_EQ (audio.nonFiniteSamples(), 0);
}

TEST_F (Vst2Threads, ProgramNameWrittenWhileAnotherThreadSavesTheState)
{
    std::atomic<bool> saving { true };
    std::atomic<long> saves { 0 };

    // The host saves its project on one thread while the user renames the
    // program on another.
    std::thread saver ([&]
    {
        while (saving)
        {
            if (! plugin->getChunk().empty())
                ++saves;
        }
    });

    for (int i = 0; i < 400; ++i)
    {
        const std::string name = "Take " + std::to_string (i);
        // The zeroed 24-byte field with at most 23 copied characters always keeps a terminating
        // null.
        char field[24] = {};
        name.copy (field, sizeof (field) - 1);
        plugin->dispatch (effSetProgramName, 0, 0, field);

        // At i = 0, 100, 200 and 300 this waits for at least 0, 2, 4 and 6 saves, so saves overlap
        // the renames.
        if (i % 100 == 0)
            while (saves.load() < i / 50)
                std::this_thread::yield();
    }

    saving = false;
    saver.join();

    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (plugin->readField (effGetProgramName, 0, programNameField).text, "Take 399");
    EXPECT_NE (chunkText (plugin->getChunk()).find ("programname=\"Take 399\""), std::string::npos);
}
