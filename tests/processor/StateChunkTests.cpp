/*
 * Tests the plug-in's saved-state chunk: the bytes a new instance writes, how numbers are
 * formatted, a bit-exact save and load of all 21 program slots, and how loading treats malformed,
 * truncated, oddly cased or oversized documents. The helpers wrap getStateInformation and
 * setStateInformation. frame builds a chunk from raw text through frameStateChunk, so tests can
 * feed documents the writer would never produce. RecordingProcessor logs each setCurrentProgram
 * call, which is how the tests see that a rejected load still re-applies the current program
 * exactly once.
 */
#include "CorlathAudioProcessor.h"
#include "StateChunk.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include <clocale>
#include <cstring>
#include <random>

using namespace vantreel;

namespace
{
    // Sees every program application, the re-application included.
    struct RecordingProcessor  : CorlathAudioProcessor
    {
        // Records the index first, so calls made from inside setStateInformation are logged in
        // order before the base class acts on them.
        void setCurrentProgram (int index) override
        {
            applied.push_back (index);
            CorlathAudioProcessor::setCurrentProgram (index);
        }

        // Indexes in call order. Tests clear it after setup so that only the calls made by a load
        // remain.
        std::vector<int> applied;
    };

    // Puts arbitrary text behind the chunk header so that parsing rules can be tested directly.
    juce::MemoryBlock frame (const std::string& text)
    {
        juce::MemoryBlock block;
        frameStateChunk (juce::String::fromUTF8 (text.data(), (int) text.size()), block);
        return block;
    }

    void load (CorlathAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    juce::MemoryBlock stateOf (CorlathAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Program 0 exactly as a new instance writes it: names lowercase, values with up to nine
    // significant digits, trailing zeros dropped.
    const std::string fullReset =
        "<program programname=\"Full Reset\" threshold=\"0\" peakcrest=\"0.5\" softknee=\"0.159999996\" ratio=\"0.5\" "
        "peakratio=\"1\" attack=\"0.275000006\" releasepeak=\"0.417400002\" releaserms=\"0.497000009\" makeup=\"0.5\" "
        "drymix=\"0\" outgain=\"0.5\" keyhpfrequency=\"0.425000012\" keyhpslope=\"0.200000003\" keystereodiff=\"1\" "
        "delta=\"0\" bypass=\"0\" quality=\"0\" meterscale=\"0\"/>";
}

TEST (StateChunk, NewInstanceBytes)
{
    CorlathAudioProcessor processor;
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    // At least the eight header bytes plus the trailing pair must exist before the header is read.
    ASSERT_GT (block.getSize(), 10u);
    EXPECT_EQ (0, std::memcmp (bytes, "VC2!", 4));

    // L is read from bytes 4 to 7 as little-endian. The block size is then L + 10: eight header
    // bytes, L text bytes, a NUL at offset 8 + L and one more byte.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (block.getSize(), length + 10);
    EXPECT_EQ (bytes[8 + length], 0);

    const std::string text (reinterpret_cast<const char*> (bytes + 8), length);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    // rfind with position 0 only matches at the start, so this is a prefix check covering the
    // root, its attributes and the first full program.
    EXPECT_EQ (text.rfind ("<VantrPreset currentprogram=\"0\" version=\"1\"><programs>" + fullReset + "<program ", 0), 0u);
    // 25 is the length of "</programs></VantrPreset>", so the text must end right after the
    // closing tags.
    EXPECT_EQ (text.substr (text.size() - 25), "</programs></VantrPreset>");
    EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos);
    EXPECT_NE (text.find ("<program programname=\"Mastering: Fatter (Olm)\" threshold=\"0.437599152\" peakcrest=\"0.3400774\""),
               std::string::npos);
}

TEST (StateChunk, NumbersAreNineDigitsInTheCLocale)
{
    EXPECT_EQ (formatStateNumber (0.0), "0");
    EXPECT_EQ (formatStateNumber (1.0), "1");
    // The float 0.2f widened to double has more digits than nine; rounding to nine significant
    // digits gives 0.200000003, which is enough to read back the same float.
    EXPECT_EQ (formatStateNumber ((double) 0.2f), "0.200000003");
    EXPECT_EQ (formatStateNumber ((double) 0.425f), "0.425000012");
    // Small magnitudes switch to exponent form with a two-digit exponent, as printf's %.9g does.
    EXPECT_EQ (formatStateNumber ((double) 1.0e-5f), "9.99999975e-06");
    EXPECT_EQ (formatStateNumber (-2.5), "-2.5");

    // A locale with a decimal comma must not leak into the chunk.
    if (std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale (LC_ALL, "fr_FR.UTF-8") != nullptr)
    {
        EXPECT_EQ (formatStateNumber (0.5), "0.5");
        std::setlocale (LC_ALL, "C");
    }
}

TEST (StateChunk, RoundTripIsBitExact)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // Edge floats: negative zero, a denormal, the smallest normal, a negative and a huge value,
    // and decimals that are not exact in binary. The memcmp below tells 0.0f from -0.0f, so signs
    // must survive too.
    const float specials[] = { 0.0f, -0.0f, 1.0f, 1.0e-40f, 1.17549435e-38f, -3.5f, 1.0e30f, 0.1f, 0.2f, 0.3f };

    CorlathAudioProcessor source;

    for (int program = 0; program < 21; ++program)
    {
        source.setCurrentProgram (program);
        // Program 3's name mixes XML special characters and quotes with multi-byte UTF-8, so
        // writing must escape it and reading must restore it unchanged.
        source.changeProgramName (program, program == 3 ? juce::String (juce::CharPointer_UTF8 ("<a & \"b\" 'c'> \xc3\xbc\xe2\x82\xac"))
                                                        : "Program " + juce::String (program));

        // Delta and Bypass are left at their values, so no record has both on; applying such a
        // record changes its Bypass (see ExtraProgramsAreIgnored).
        for (int p = 0; p < numNamedParams; ++p)
            if (p != deltaParam && p != bypassParam)
                source.setParameter (p, p < 10 ? specials[(program + p) % 10] : unit (random));
    }

    source.setCurrentProgram (5);
    const auto saved = stateOf (source);

    RecordingProcessor restored;
    load (restored, saved);

    EXPECT_EQ (restored.getCurrentProgram(), 5);
    for (int program = 0; program < 21; ++program)
    {
        EXPECT_EQ (restored.getProgramRecord (program).getName(), source.getProgramRecord (program).getName());

        for (int p = 0; p < numNamedParams; ++p)
        {
            const float a = source.getProgramRecord (program).getValue (p);
            const float b = restored.getProgramRecord (program).getValue (p);
            EXPECT_EQ (0, std::memcmp (&a, &b, sizeof (float))) << "program " << program << ", parameter " << p;
        }
    }

    // Saving the restored instance must give the identical bytes, not just equal values.
    EXPECT_EQ (stateOf (restored), saved);
}

TEST (StateChunk, MalformedBlocksChangeNoRecordButReapplyTheProgram)
{
    const auto valid = frame ("<VantrPreset currentprogram=\"3\"><programs><program programname=\"x\"/></programs></VantrPreset>");
    auto withBytes = [&] (std::initializer_list<std::pair<int, unsigned char>> patches)
    {
        juce::MemoryBlock block (valid);
        for (auto [offset, byte] : patches)
            static_cast<unsigned char*> (block.getData())[offset] = byte;
        return block;
    };

    // In order: only the eight header bytes; a wrong tag; L = 0; L = 0xffffffff; a NUL at text
    // offset 22, inside "currentprogram", so the opening tag no longer parses; text that is not
    // XML; and a root with another name.
    const std::vector<juce::MemoryBlock> blocks = {
        juce::MemoryBlock (valid.getData(), 8),
        withBytes ({ { 0, 'X' } }),
        withBytes ({ { 4, 0 }, { 5, 0 }, { 6, 0 }, { 7, 0 } }),             // L = 0
        withBytes ({ { 4, 0xff }, { 5, 0xff }, { 6, 0xff }, { 7, 0xff } }), // L = -1
        withBytes ({ { 30, 0 } }),                                           // NUL cuts the document
        frame ("not xml at all"),
        frame ("<Other currentprogram=\"3\"><programs><program programname=\"x\"/></programs></Other>"),
    };

    for (size_t i = 0; i < blocks.size(); ++i)
    {
        RecordingProcessor processor;
        // Program 2 differs from the default 0 and from the document's 3, so the logged
        // re-application shows which index was used.
        processor.setCurrentProgram (2);
        const auto before = stateOf (processor);
        processor.applied.clear();

        load (processor, blocks[i]);

        // A rejected block leaves every record and the current program exactly as they were.
        EXPECT_EQ (stateOf (processor), before) << "block " << i;
        EXPECT_EQ (processor.applied, std::vector<int> { 2 }) << "block " << i;
    }
}

TEST (StateChunk, LengthBeyondTheBlockAndTrailingBytesAfterANul)
{
    const std::string document = "<VantrPreset currentprogram=\"1\"><programs><program programname=\"cut\"/></programs></VantrPreset>";

    auto longer = frame (document);
    // With L far beyond the block and the block cut to header plus text, reading must stop at the
    // block's end and still parse the whole document.
    const juce::uint32 hugeLength = 1000000;
    std::memcpy (static_cast<char*> (longer.getData()) + 4, &hugeLength, 4);
    longer.setSize (8 + document.size());       // no NUL, no spare byte: the text runs to the end

    // A NUL inside the text ends it; L still counts the bytes after it.
    const std::string withNul = document + std::string (1, '\0') + "<garbage";
    // The constructor's true zero-fills the block, so the two bytes after the text are NULs.
    juce::MemoryBlock padded (8 + withNul.size() + 2, true);
    std::memcpy (padded.getData(), "VC2!", 4);
    const auto withNulLength = (juce::uint32) withNul.size();
    std::memcpy (static_cast<char*> (padded.getData()) + 4, &withNulLength, 4);
    std::memcpy (static_cast<char*> (padded.getData()) + 8, withNul.data(), withNul.size());

    for (const auto* block : { &longer, &padded })
    {
        CorlathAudioProcessor processor;
        load (processor, *block);
        EXPECT_EQ (processor.getProgramName (0), "cut");
        EXPECT_EQ (processor.getCurrentProgram(), 1);
    }
}

TEST (StateChunk, ReadingRules)
{
    CorlathAudioProcessor processor;

    // Names in any ASCII case; "f" suffixes; "1.0" and "1"; text without a number; missing values and name.
    load (processor, frame ("<VANTRPRESET CurrentProgram=\" +2x\" version=\"77\">\n  <PROGRAMS>\n"
                            "    <Program PROGRAMNAME=\"A\" ThReShOlD=\"0.5f\" ratio=\"1.0\" attack=\"1\" makeup=\"abc\"/>\n"
                            "    <foo/>text-in-programs<program threshold=\"0.25\" threshold=\"0.75\"/>\n"
                            "  </PROGRAMS>\n</VANTRPRESET>"));

    const auto& a = processor.getProgramRecord (0);
    EXPECT_EQ (a.getName(), "A");
    EXPECT_EQ (a.getValue (thresholdParam), 0.5f);
    EXPECT_EQ (a.getValue (ratioParam), 1.0f);
    EXPECT_EQ (a.getValue (attackParam), 1.0f);
    EXPECT_EQ (a.getValue (makeupParam), 0.0f);
    // An attribute missing from a read program gives 0, not the factory value.
    EXPECT_EQ (a.getValue (outGainParam), 0.0f);

    const auto& b = processor.getProgramRecord (1);
    // A program element without a name gets "Not Saved". The <foo/> element and the stray text
    // before it take no slot.
    EXPECT_EQ (b.getName(), "Not Saved");
    EXPECT_EQ (b.getValue (thresholdParam), 0.25f);    // the first of two equal names

    // Only two program elements are read, so slot 2 keeps its factory record.
    EXPECT_EQ (processor.getProgramName (2), "Mastering: Tight");   // not reached: kept
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    // After the load the current program's record is applied, so the live parameter equals slot
    // 2's value.
    EXPECT_EQ (processor.getParameter (thresholdParam), processor.getProgramRecord (2).getValue (thresholdParam));
}

// Exponents far past any double's range read as 0 or infinity, as a five-digit
// one does, never through an overflowing digit count. Infinity is no value the
// processor can take: it reads as the first factory program's value.
TEST (StateChunk, HugeExponentsReadAsZeroOrInfinity)
{
    // fresh is never loaded, so it supplies the factory values that infinite readings fall back
    // to.
    CorlathAudioProcessor processor, fresh;
    const auto& firstFactoryProgram = fresh.getProgramRecord (0);
    // Threshold and attack overflow to infinity. The ratio exponent, leading zeros and all, is a
    // huge negative, so it reads as 0.
    load (processor, frame ("<VantrPreset><programs><program programname=\"x\" threshold=\"0.5e+12345678901\" "
                            "ratio=\"0.5e-000000000012345678901\" attack=\"0.5E+99999\" makeup=\"0.5e+000000000001\"/>"
                            "</programs></VantrPreset>"));

    const auto& a = processor.getProgramRecord (0);
    EXPECT_EQ (a.getValue (thresholdParam), firstFactoryProgram.getValue (thresholdParam));
    EXPECT_EQ (a.getValue (attackParam), firstFactoryProgram.getValue (attackParam));
    EXPECT_EQ (a.getValue (ratioParam), 0.0f);
    EXPECT_EQ (a.getValue (makeupParam), 1.0f);   // 5: leading zeros are not digits that count; taken into 0..1
}

TEST (StateChunk, OnlyAFirstChildNamedProgramsIsRead)
{
    // Cases: a <foo/> element before <programs>, text before it, and no children at all. None of
    // them replaces a record.
    for (const char* document : { "<VantrPreset currentprogram=\"4\"><foo/><programs><program programname=\"no\"/></programs></VantrPreset>",
                                  "<VantrPreset currentprogram=\"4\">text<programs><program programname=\"no\"/></programs></VantrPreset>",
                                  "<VantrPreset currentprogram=\"4\"/>" })
    {
        CorlathAudioProcessor processor;
        load (processor, frame (document));
        EXPECT_EQ (processor.getProgramName (0), "Full Reset") << document;
        // The currentprogram attribute is still taken even though no programs were read.
        EXPECT_EQ (processor.getCurrentProgram(), 4) << document;
    }
}

TEST (StateChunk, ExtraProgramsAreIgnored)
{
    std::string document = "<VantrPreset><programs>";
    // 30 programs for the 21 slots: p0 to p20 are read and the rest are dropped.
    for (int i = 0; i < 30; ++i)
        document += "<program programname=\"p" + std::to_string (i) + "\" delta=\"1\" bypass=\"1\"/>";
    document += "</programs></VantrPreset>";

    CorlathAudioProcessor processor;
    load (processor, frame (document));
    // p20 is the last program read, in slot 20.
    EXPECT_EQ (processor.getProgramName (20), "p20");

    // Applying a record with Delta and Bypass both on: Delta wins, and the
    // record's Bypass becomes 0.
    EXPECT_EQ (processor.getParameter (deltaParam), 1.0f);
    EXPECT_EQ (processor.getParameter (bypassParam), 0.0f);
    // Only the applied record, program 0 with no currentprogram given, has its Bypass cleared.
    // Record 1 keeps the Bypass it was read with.
    EXPECT_EQ (processor.getProgramRecord (0).getValue (bypassParam), 0.0f);
    EXPECT_EQ (processor.getProgramRecord (1).getValue (bypassParam), 1.0f);
}

TEST (StateChunk, CurrentProgramOutsideTheSlotsIsNotTaken)
{
    // Each index is outside 0 to 20. The last two are also outside a 32-bit int's range, so they
    // cannot wrap into a valid slot.
    for (const char* index : { "-1", "21", "-2147483649", "99999999999" })
    {
        RecordingProcessor processor;
        processor.setCurrentProgram (6);
        processor.setParameter (thresholdParam, 0.9f);
        processor.applied.clear();

        load (processor, frame (std::string ("<VantrPreset currentprogram=\"") + index
                                + "\"><programs><program programname=\"read\" threshold=\"0.1\"/></programs></VantrPreset>"));

        EXPECT_EQ (processor.getCurrentProgram(), 6) << index;
        // The programs are still read even though the index is refused.
        EXPECT_EQ (processor.getProgramName (0), "read") << index;
        EXPECT_EQ (processor.getParameter (thresholdParam), 0.9f) << index;   // nothing re-applied
        EXPECT_EQ (processor.applied.size(), 1u);
    }
}

TEST (StateChunk, FactoryBankIsInEveryNewInstance)
{
    CorlathAudioProcessor processor;

    EXPECT_EQ (processor.getProgramName (7), "Mastering: Fatter (Olm)");
    EXPECT_EQ (processor.getProgramName (15), "Drum Crusher: II (Olm)");
    EXPECT_EQ (processor.getProgramRecord (7).getValue (outGainParam), 0.252029628f);
    EXPECT_EQ (processor.getProgramRecord (12).getValue (ratioParam), 0.903f);
    EXPECT_EQ (processor.getProgramRecord (20).getValue (keyHPSlopeParam), 0.2f);

    // Every parameter past the named ones is 0 in each factory record.
    for (int program = 0; program < 21; ++program)
        for (int p = numNamedParams; p < totalNumParams; ++p)
            EXPECT_EQ (processor.getProgramRecord (program).getValue (p), 0.0f);
}
