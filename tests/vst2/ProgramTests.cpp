// Programs as a host lists, switches and renames them.

#include "HostFixture.h"

#include <climits>
#include <cstring>

using namespace vst2host;

using Vst2Programs = HostTest;

TEST_F (Vst2Programs, FactoryNamesThroughIndexedRequest)
{
    for (int i = 0; i < numPrograms; ++i)
    {
        // Every program in the bank answers the indexed request with 1 and a name equal to the
        // factory table.
        const auto read = plugin->readField (effGetProgramNameIndexed, i, programNameField);
        EXPECT_EQ (read.result, 1) << "index " << i;
        EXPECT_TRUE (read.guardIntact) << "index " << i;
        EXPECT_EQ (read.text, factoryProgramNames[(std::size_t) i]) << "index " << i;
    }

    // Past the bank or below it, the result is 0 and the caller's buffer is left as it was.
    for (int index : { 21, 22, -1, 1000, INT_MIN })
    {
        const auto read = plugin->readField (effGetProgramNameIndexed, index, programNameField);
        EXPECT_EQ (read.result, 0) << "index " << index;
        EXPECT_TRUE (read.untouched) << "index " << index;
    }
}

TEST_F (Vst2Programs, NewInstanceIsOnFullReset)
{
    // A new instance reports program 0, whose name is "Full Reset".
    EXPECT_EQ (plugin->dispatch (effGetProgram), 0);
    EXPECT_EQ (plugin->readField (effGetProgramName, 0, programNameField).text, "Full Reset");
}

TEST_F (Vst2Programs, SwitchingAppliesTheProgramAndKeepsEdits)
{
    plugin->dispatch (effSetProgram, 0, 3);
    EXPECT_EQ (plugin->dispatch (effGetProgram), 3);
    EXPECT_EQ (plugin->readField (effGetProgramName, 0, programNameField).text, "Mastering: Smooth");

    // "Mastering: Smooth" as the factory bank holds it.
    const float smooth[18] = { 0.502f, 1.0f, 0.16f, 0.4f, 0.369f, 0.363f, 0.583f, 0.584f, 0.0f,
                               0.425f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (plugin->getParameter (i), smooth[i]) << "index " << i;

    // A threshold of 0.502 in this program shows as "-30.1 dB".
    EXPECT_EQ (plugin->readField (effGetParamDisplay, 0, paramTextField).text, "-30.1 dB");

    // An edit belongs to the program it was made in. Threshold 0.8 set in program 3 does not carry
    // into program 0, which reads 0.0, and it comes back when program 3 is chosen again.
    plugin->setParameter (0, 0.8f);
    plugin->dispatch (effSetProgram, 0, 0);
    EXPECT_EQ (plugin->getParameter (0), 0.0f);
    plugin->dispatch (effSetProgram, 0, 3);
    EXPECT_EQ (plugin->getParameter (0), 0.8f) << "the edit stays in its program";
}

TEST_F (Vst2Programs, ProgramIndicesOutsideTheRangeChangeNothing)
{
    // Program 7 with an edit to index 2 gives a state that differs from a factory program, so any
    // reset by a bad index would show.
    plugin->dispatch (effSetProgram, 0, 7);
    plugin->setParameter (2, 0.9f);
    const auto valuesBefore = plugin->allParameters();
    const auto chunkBefore = plugin->getChunk();

    // The indices travel in the dispatcher's pointer-sized value, hence std::intptr_t; none may
    // switch away from program 7.
    const std::intptr_t indices[] = { -1, 21, 22, 1000, INT_MIN, INT_MAX };

    for (auto index : indices)
    {
        plugin->dispatch (effSetProgram, 0, index);
        EXPECT_EQ (plugin->dispatch (effGetProgram), 7) << "index " << index;
    }

    EXPECT_EQ (plugin->allParameters(), valuesBefore);
    EXPECT_TRUE (sameChunk (plugin->getChunk(), chunkBefore));
}

TEST_F (Vst2Programs, RenamingTheCurrentProgram)
{
    plugin->dispatch (effSetProgram, 0, 5);

    char shortName[] = "My Program";
    // Renaming reaches program 5 only, through both name requests, while program 4 keeps its
    // factory name.
    plugin->dispatch (effSetProgramName, 0, 0, shortName);
    EXPECT_EQ (plugin->readField (effGetProgramName, 0, programNameField).text, "My Program");
    EXPECT_EQ (plugin->readField (effGetProgramNameIndexed, 5, programNameField).text, "My Program");
    EXPECT_EQ (plugin->readField (effGetProgramNameIndexed, 4, programNameField).text, factoryProgramNames[4]);

    // A host may hand over more than fits; what comes back must still fit.
    char longName[] = "A program name far longer than twenty-three bytes";
    plugin->dispatch (effSetProgramName, 0, 0, longName);

    for (const auto& read : { plugin->readField (effGetProgramName, 0, programNameField),
                              plugin->readField (effGetProgramNameIndexed, 5, programNameField) })
    {
        EXPECT_TRUE (read.guardIntact);
        EXPECT_TRUE (read.terminated);
        // The test fixes no length, only that the name comes back non-empty, ends inside the field
        // and is the start of what the host sent.
        EXPECT_EQ (read.text, std::string (longName).substr (0, read.text.size()));
        EXPECT_GT (read.text.size(), 0u);
    }
}
