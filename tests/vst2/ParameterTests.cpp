// Parameters as a host sees them: names and texts in their fixed-size
// fields, values, and indices outside the range.

#include "HostFixture.h"

#include <climits>

using namespace vst2host;

using Vst2Parameters = HostTest;

// The expected table holds one name per slot, 21 entries, so the slots past index 17 have empty
// names. Only "Key HP Frequency" is longer than the field, and the test wants it cut to its first
// 15 characters rather than refused or left unterminated.
TEST_F (Vst2Parameters, NamesFitTheirSixteenByteField)
{
    const char* expected[numParams] = {
        "Threshold", "Peak Crest", "Soft Knee", "Ratio", "Attack", "Release Peak", "Release RMS",
        "Makeup", "Dry Mix",
        "Key HP Frequenc", // 15 bytes and the NUL
        "Out Gain", "Key Stereo Diff", "Key HP Slope", "Delta", "Bypass", "Peak Ratio", "Quality",
        "Meter Scale", "", "", ""
    };

    for (int i = 0; i < numParams; ++i)
    {
        // Each name is checked three ways, so a name whose text matches but that writes past the
        // field or leaves no NUL still fails.
        const auto read = plugin->readField (effGetParamName, i, paramNameField);
        EXPECT_TRUE (read.guardIntact) << "index " << i;
        EXPECT_TRUE (read.terminated) << "index " << i;
        EXPECT_EQ (read.text, expected[i]) << "index " << i;
    }
}

TEST_F (Vst2Parameters, LabelsAreEmpty)
{
    for (int i = 0; i < numParams; ++i)
    {
        // Labels are read into an 8-byte field, and every slot, the unnamed ones too, must give an
        // empty string.
        const auto read = plugin->readField (effGetParamLabel, i, 8);
        EXPECT_TRUE (read.guardIntact) << "index " << i;
        EXPECT_TRUE (read.terminated) << "index " << i;
        EXPECT_EQ (read.text, "") << "index " << i;
    }
}

// A new instance starts on program 0 ("Full Reset"), so these are that program's texts; the
// unnamed slots show a bare "0.00".
TEST_F (Vst2Parameters, NewInstanceShowsFullResetTexts)
{
    const char* expected[numParams] = {
        "0.0 dB", "6.0 dB", "3.2 dB", "2.0:1", "10 ms", "150 ms", "250 ms", "0.0 dB", "Off", "90 Hz",
        "0.0 dB", "100.0 %", "6 dB/oct", "off", "off", "Limiter", "Precise", "6 dB", "0.00", "0.00", "0.00"
    };

    for (int i = 0; i < numParams; ++i)
    {
        const auto read = plugin->readField (effGetParamDisplay, i, paramTextField);
        EXPECT_TRUE (read.guardIntact) << "index " << i;
        EXPECT_EQ (read.text, expected[i]) << "index " << i;
    }
}

TEST_F (Vst2Parameters, HostValuesReadBackAndShowTheirTexts)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };

    const Case cases[] = {
        { 0, 1.0f, "-60.0 dB" },   { 0, 0.0005f, "-0.0 dB" }, { 3, 0.75f, "4.5:1" },
        { 4, 1.0f, "500 ms" },     { 4, 0.0f, "0.01 ms" },    { 5, 1.0f, "2.0 s" },
        { 6, 0.0f, "5.0 ms" },     { 7, 0.0f, "-60.00 dB" },  { 7, 0.25f, "-15.00 dB" },
        { 8, 1.0f, "0.0 dB" },     { 9, 0.5f, "110 Hz" },     { 9, 1.0f, "400 Hz" },
        { 10, 1.0f, "12.0 dB" },   { 11, 0.25f, "25.0 %" },   { 12, 0.1f, "3 dB/oct" },
        { 12, 0.3f, "12 dB/oct" }, { 12, 0.333f, "0.33" },    { 12, 0.0f, "off" },
        { 13, 1.0f, "on" },        { 15, 0.49f, "Compressor" }, { 16, 0.5f, "Eco" },
        { 17, 0.75f, "48 dB" },    { 17, 0.5f, "24 dB" },
    };

    for (const auto& c : cases)
    {
        plugin->setParameter (c.index, c.value);
        EXPECT_EQ (plugin->getParameter (c.index), c.value) << "index " << c.index;

        const auto read = plugin->readField (effGetParamDisplay, c.index, paramTextField);
        EXPECT_TRUE (read.guardIntact);
        EXPECT_EQ (read.text, c.text) << "index " << c.index << " value " << c.value;
    }

    // The three unnamed slots keep nothing a host can read back.
    for (int i = 18; i < numParams; ++i)
    {
        // The unnamed slots accept a value but keep none: 0.7 reads back as 0.0 and shows "0.00".
        plugin->setParameter (i, 0.7f);
        EXPECT_EQ (plugin->getParameter (i), 0.0f) << "index " << i;
        EXPECT_EQ (plugin->readField (effGetParamDisplay, i, paramTextField).text, "0.00");
    }
}

TEST_F (Vst2Parameters, DeltaAndBypassExcludeEachOtherWithoutAutomation)
{
    // This clears earlier requests, so the count at the end covers only the calls made in this
    // test.
    plugin->clearRequests();

    // Bypass (14) goes on first, then Delta (13); the later one wins and the earlier one reads 0.
    plugin->setParameter (14, 1.0f);
    plugin->setParameter (13, 1.0f);
    EXPECT_EQ (plugin->getParameter (13), 1.0f);
    EXPECT_EQ (plugin->getParameter (14), 0.0f);

    // Switching Bypass on again clears Delta the same way, in the other direction.
    plugin->setParameter (14, 1.0f);
    EXPECT_EQ (plugin->getParameter (13), 0.0f);
    EXPECT_EQ (plugin->getParameter (14), 1.0f);

    // Switching one off leaves the other alone.
    plugin->setParameter (14, 0.0f);
    EXPECT_EQ (plugin->getParameter (13), 0.0f);

    // Values the host set itself are not echoed back as automation, and the
    // plug-in's own exclusion is not announced either.
    EXPECT_EQ (plugin->countRequests ([] (int op) { return op == audioMasterAutomate; }), 0);
}

TEST_F (Vst2Parameters, EveryParameterCanBeAutomated)
{
    // Every slot in range says yes, the unnamed ones included; out of range the answer is 0.
    for (int i = 0; i < numParams; ++i)
        EXPECT_EQ (plugin->dispatch (effCanBeAutomated, i), 1) << "index " << i;
}

TEST_F (Vst2Parameters, IndicesOutsideTheRangeChangeAndRevealNothing)
{
    plugin->dispatch (effSetProgram, 0, 4);
    const auto valuesBefore = plugin->allParameters();
    const auto chunkBefore = plugin->getChunk();

    // Indices -1 and 21 sit just outside each end of the range, and INT_MAX and INT_MIN are the
    // extremes. None may write a value, read a stored one, or touch the caller's buffer.
    for (int index : { -1, 21, 22, 1000, INT_MAX, INT_MIN })
    {
        plugin->setParameter (index, 0.77f);
        EXPECT_EQ (plugin->getParameter (index), 0.0f) << "index " << index;

        for (auto opcode : { effGetParamName, effGetParamDisplay, effGetParamLabel })
            EXPECT_TRUE (plugin->readField (opcode, index, paramTextField).untouched)
                << "opcode " << opcode << " index " << index;

        EXPECT_EQ (plugin->dispatch (effCanBeAutomated, index), 0) << "index " << index;
    }

    // After all those calls, the values and the saved chunk must still equal what program 4 held
    // before.
    EXPECT_EQ (plugin->allParameters(), valuesBefore);
    EXPECT_TRUE (sameChunk (plugin->getChunk(), chunkBefore));
}
