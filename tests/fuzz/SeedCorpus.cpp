// Writes the fuzzer's seed corpus: chunks as the plug-in saves them, the
// factory bank in its own spelling, and a few damaged forms.
//
//   chunk_fuzz_seeds <output folder> <FactoryBank.xml>

#include "ProgramBank.h"
#include "StateChunk.h"

#include <cstdio>

namespace
{
void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    folder.getChildFile (name).replaceWithData (data, size);
}

void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    write (folder, name, block.getData(), block.getSize());
}

juce::MemoryBlock framed (const juce::String& text)
{
    juce::MemoryBlock block;
    vantreel::frameStateChunk (text, block);
    return block;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <output folder> <FactoryBank.xml>\n", argv[0]);
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto factoryText = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]).loadFileAsString().trim();

    if (! folder.createDirectory() || factoryText.isEmpty())
    {
        std::fprintf (stderr, "cannot write %s or read %s\n", argv[1], argv[2]);
        return 1;
    }

    // The factory bank as compiled in, and as a new instance saves it.
    const auto factory = framed (factoryText);
    write (folder, "factory-bank", factory);

    vantreel::ProgramBank bank;
    if (! bank.readState (factory.getData(), (int) factory.getSize()).has_value())
    {
        std::fprintf (stderr, "the factory bank does not read\n");
        return 1;
    }

    juce::MemoryBlock saved;
    bank.writeState (0, saved);
    write (folder, "saved", saved);

    // Damaged forms of the saved chunk.
    const auto* bytes = static_cast<const char*> (saved.getData());
    write (folder, "header-only", bytes, 8);
    write (folder, "nine-bytes", bytes, 9);
    write (folder, "cut-in-half", bytes, saved.getSize() / 2);
    write (folder, "no-terminator", bytes, saved.getSize() - 2);

    auto longLength = saved;
    longLength[4] = (char) 0xff;
    longLength[5] = (char) 0xff;
    write (folder, "length-beyond-block", longLength);

    auto nulInside = saved;
    nulInside[200] = 0;
    write (folder, "nul-inside", nulInside);

    // Reading rules in small documents.
    const char* documents[] = {
        "<VANTRPRESET CurrentProgram=\" -7x\"><Programs><PROGRAM programName=\"A\" THRESHOLD=\"0.5f\"/></Programs></VANTRPRESET>",
        "<VantrPreset currentprogram=\"21\"><other/><programs><program/></programs></VantrPreset>",
        "<VantrPreset currentprogram=\"99999999999\">text<programs/></VantrPreset>",
        "<VantrPreset><programs><x/><program ratio=\"1e-3\"/><program programname=\"&lt;&amp;&quot;\"/></programs></VantrPreset>",
        "<Foreign currentprogram=\"3\"/>",
    };

    int n = 0;
    for (const auto* document : documents)
        write (folder, "document-" + juce::String (n++), framed (document));

    // Text that ends inside a UTF-8 sequence (a lead byte, then the NUL).
    const char brokenUtf8[] = "VC2!\x0e\x00\x00\x00<VantrPreset \xf7\x00\x00";
    write (folder, "broken-utf8-at-end", brokenUtf8, sizeof (brokenUtf8) - 1);

    // A processing instruction followed by text inside an element.
    write (folder, "instruction-in-content", framed ("<VantrPreset><?x?>b</VantrPreset>"));

    return 0;
}
