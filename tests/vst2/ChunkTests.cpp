// The state chunk through effGetChunk and effSetChunk.

#include "HostFixture.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using namespace vst2host;

using Vst2Chunk = HostTest;

TEST_F (Vst2Chunk, NewInstanceChunkLayout)
{
    const auto block = plugin->getChunk();
    ASSERT_GT (block.size(), 10u);

    EXPECT_EQ (std::string (block.begin(), block.begin() + 4), "VC2!");
    const auto length = chunkLength (block);
    EXPECT_EQ ((std::size_t) length + 10, block.size());
    EXPECT_EQ (block[8 + (std::size_t) length], 0);

    const auto text = chunkText (block);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_EQ (text.find ('\0'), std::string::npos);

    const std::string start =
        "<VantrPreset currentprogram=\"0\" version=\"1\"><programs>"
        "<program programname=\"Full Reset\" threshold=\"0\" peakcrest=\"0.5\" softknee=\"0.159999996\""
        " ratio=\"0.5\" peakratio=\"1\" attack=\"0.275000006\" releasepeak=\"0.417400002\""
        " releaserms=\"0.497000009\" makeup=\"0.5\" drymix=\"0\" outgain=\"0.5\" keyhpfrequency=\"0.425000012\""
        " keyhpslope=\"0.200000003\" keystereodiff=\"1\" delta=\"0\" bypass=\"0\" quality=\"0\" meterscale=\"0\"/>"
        "<program programname=\"Mastering: Glue\"";
    EXPECT_EQ (text.substr (0, start.size()), start);

    const std::string end = "</programs></VantrPreset>";
    ASSERT_GE (text.size(), end.size());
    EXPECT_EQ (text.substr (text.size() - end.size()), end);

    // Bank and program requests answer the same bytes.
    EXPECT_TRUE (sameChunk (plugin->getChunk (true), block));
}

TEST_F (Vst2Chunk, RoundTripIntoAFreshInstanceIsExact)
{
    plugin->dispatch (effSetProgram, 0, 11);
    plugin->setParameter (0, 0.123456789f);
    plugin->setParameter (9, 1.0f / 3.0f);
    plugin->setParameter (10, 1.5f); // taken as 1
    char name[] = "Round <trip> & \"quotes\"";
    plugin->dispatch (effSetProgramName, 0, 0, name);
    plugin->dispatch (effSetProgram, 0, 2);
    plugin->setParameter (3, 0.0001f);

    const auto saved = plugin->getChunk();
    const auto savedValues = plugin->allParameters();

    for (bool asProgramChunk : { false, true })
    {
        HostedPlugin other;
        ASSERT_TRUE (other.isValid());
        other.setChunk (saved, asProgramChunk);

        EXPECT_TRUE (sameChunk (other.getChunk(), saved)) << "re-saved chunk differs";
        EXPECT_EQ (other.dispatch (effGetProgram), 2);
        EXPECT_EQ (other.allParameters(), savedValues);

        for (int i = 0; i < numPrograms; ++i)
            EXPECT_EQ (other.readField (effGetProgramNameIndexed, i, programNameField).text,
                       plugin->readField (effGetProgramNameIndexed, i, programNameField).text);

        other.dispatch (effSetProgram, 0, 11);
        EXPECT_EQ (other.getParameter (0), 0.123456789f);
        EXPECT_EQ (other.getParameter (9), 1.0f / 3.0f);
        EXPECT_EQ (other.getParameter (10), 1.0f);
    }
}

TEST_F (Vst2Chunk, UnreadableChunksChangeNothing)
{
    plugin->dispatch (effSetProgram, 0, 6);
    plugin->setParameter (1, 0.25f);
    const auto before = plugin->getChunk();
    const auto valuesBefore = plugin->allParameters();

    auto wrongMagic = before;
    wrongMagic[3] = '?';
    auto zeroLength = before;
    zeroLength[4] = zeroLength[5] = zeroLength[6] = zeroLength[7] = 0;
    auto negativeLength = before;
    negativeLength[7] = 0x80;

    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        { 'V', 'C', '2', '!' },
        { 'V', 'C', '2', '!', 1, 0, 0, 0 },
        wrongMagic,
        zeroLength,
        negativeLength,
        frameChunk ("not xml at all"),
        frameChunk ("<OtherPlugin currentprogram=\"3\"><programs/></OtherPlugin>"),
        std::vector<std::uint8_t> (before.begin(), before.begin() + (std::ptrdiff_t) before.size() / 2),
    };

    for (std::size_t i = 0; i < bad.size(); ++i)
    {
        plugin->setChunk (bad[i]);
        EXPECT_EQ (plugin->dispatch (effGetProgram), 6) << "case " << i;
        EXPECT_EQ (plugin->allParameters(), valuesBefore) << "case " << i;
        EXPECT_TRUE (sameChunk (plugin->getChunk(), before)) << "case " << i;
    }

    // A null pointer with a size is ignored as well.
    plugin->dispatch (effSetChunk, 0, 100, nullptr);
    EXPECT_TRUE (sameChunk (plugin->getChunk(), before));
}

TEST_F (Vst2Chunk, LengthFieldLargerThanTheBlockReadsUpToItsEnd)
{
    const auto good = plugin->getChunk();
    auto block = frameChunk (chunkText (good));
    block.pop_back(); // spare byte
    block.pop_back(); // NUL: the text now runs to the block's end
    block[4] = 0xff;
    block[5] = 0xff;
    block[6] = 0xff;
    block[7] = 0x3f;

    HostedPlugin other;
    ASSERT_TRUE (other.isValid());
    other.dispatch (effSetProgram, 0, 9);
    other.setChunk (block);

    EXPECT_EQ (other.dispatch (effGetProgram), 0);
    EXPECT_TRUE (sameChunk (other.getChunk(), good));
}

TEST_F (Vst2Chunk, CurrentProgramOutsideTheRangeStaysSafe)
{
    const auto text = chunkText (plugin->getChunk());
    const std::string key = "currentprogram=\"0\"";
    ASSERT_NE (text.find (key), std::string::npos);

    for (const char* value : { "-1", "21", "-2147483648", "99999999999", "1000000" })
    {
        auto changed = text;
        changed.replace (changed.find (key), key.size(), std::string ("currentprogram=\"") + value + "\"");

        HostedPlugin other;
        ASSERT_TRUE (other.isValid());
        other.setChunk (frameChunk (changed));

        const auto current = other.dispatch (effGetProgram);
        EXPECT_GE (current, 0) << value;
        EXPECT_LT (current, numPrograms) << value;

        // Everything the host can ask afterwards still answers.
        EXPECT_EQ (other.readField (effGetProgramName, 0, programNameField).terminated, true) << value;
        EXPECT_EQ (other.readField (effGetProgramNameIndexed, 20, programNameField).text, factoryProgramNames[20]);
        const auto resaved = other.getChunk();
        ASSERT_GT (resaved.size(), 10u);
        EXPECT_EQ ((std::size_t) chunkLength (resaved) + 10, resaved.size());
    }
}

TEST_F (Vst2Chunk, TruncatedChunksChangeNothing)
{
    const auto good = plugin->getChunk();
    plugin->setParameter (0, 0.3f);
    plugin->dispatch (effSetProgram, 0, 1);
    plugin->dispatch (effSetProgram, 0, 0);
    const auto edited = plugin->getChunk();

    for (std::size_t size = 0; size < good.size() - 2; size += 97)
    {
        plugin->setChunk (std::vector<std::uint8_t> (good.begin(), good.begin() + (std::ptrdiff_t) size));

        // A cut document does not parse, so no record may change.
        EXPECT_TRUE (sameChunk (plugin->getChunk(), edited)) << "size " << size;
        EXPECT_EQ (plugin->getParameter (0), 0.3f) << "size " << size;
        EXPECT_EQ (plugin->dispatch (effGetProgram), 0) << "size " << size;
    }
}

namespace
{
// Makes the call on this thread; if it has not returned long after it
// began, a watchdog ends the process naming it (a plug-in that never returns
// hangs the host). Only a hang trips it: the time counts from before the
// watchdog's thread is made, and a new thread can start seconds late (wine on
// a busy machine), so a late watchdog waits less or finds the call done, and
// never fails a call that returned.
template <typename Call>
void failOnHang (const std::string& what, Call&& call)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    std::mutex mutex;
    std::condition_variable wake;
    bool returned = false;

    std::thread watchdog ([&] {
        std::unique_lock<std::mutex> lock (mutex);

        if (! wake.wait_until (lock, deadline, [&] { return returned; }))
        {
            std::fprintf (stderr, "FAILED: %s did not return within 60 s\n", what.c_str());
            std::fflush (nullptr);
            std::_Exit (1); // the plug-in is still busy on the test's thread
        }
    });

    call();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        returned = true;
    }

    wake.notify_one();
    watchdog.join();
}
} // namespace

TEST_F (Vst2Chunk, DamagedTextNeitherHangsNorReadsOutsideTheBlock)
{
    const auto before = plugin->getChunk();

    const std::vector<std::vector<std::uint8_t>> damaged = {
        // A processing instruction followed by text inside an element.
        frameChunk ("<VantrPreset currentprogram=\"3\"><?x?>b</VantrPreset>"),
        frameChunk ("<VantrPreset><programs><program/><?pi?>text</programs></VantrPreset>"),
        // Text ending inside a UTF-8 sequence (a lead byte, then the NUL).
        frameChunk ("<VantrPreset currentprogram=\"0\"><programs><pro\xf7"),
        frameChunk ("<VantrPreset currentprogram=\"0\"><programs><program programname=\"\xf0\x9f"),
    };

    for (std::size_t i = 0; i < damaged.size(); ++i)
    {
        failOnHang ("effSetChunk of case " + std::to_string (i), [&] { plugin->setChunk (damaged[i]); });

        EXPECT_EQ (plugin->dispatch (effGetProgram), 0) << "case " << i;
        EXPECT_TRUE (sameChunk (plugin->getChunk(), before)) << "case " << i;
    }
}
