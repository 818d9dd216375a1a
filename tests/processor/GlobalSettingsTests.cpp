/*
 * Checks where the global settings file lives, what a processor reads from it when it is
 * constructed, and when it rewrites the file. The fixture points the path at `.config/Quillfen
 * Labs/global.conf` under the home that `test::useFreshHome` returns. Each test then writes file
 * contents, or breaks the path, before constructing `CorlathAudioProcessor`. The processor falls
 * back to "velocity" whenever the file can't be read, and it rewrites only files it can't use.
 */
#include "CorlathAudioProcessor.h"
#include "GlobalSettings.h"
#include "TestHome.h"

#include <gtest/gtest.h>

using namespace vantreel;

namespace
{
    // The exact bytes of the default file: CRLF line ends, a blank line after the declaration and
    // a two-space indent. Tests compare whole files against it.
    const char* const velocityFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QuillfenLabs>\r\n"
                                     "  <sliderMode>velocity</sliderMode>\r\n</QuillfenLabs>\r\n";

    class GlobalSettings  : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            home = test::useFreshHome();
            // Kept as a member so tests can compare it with `getGlobalSettingsFile()` and write to
            // it directly.
            file = home.getChildFile (".config/Quillfen Labs/global.conf");
        }

        void writeFile (const juce::String& content)
        {
            // `replaceWithText` needs the folder to exist, and a new home may not have it yet.
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithText (content, false, false, nullptr));
        }

        juce::File home, file;
    };
}

TEST_F (GlobalSettings, FirstUseWritesTheFiveLineFile)
{
    CorlathAudioProcessor processor;

    EXPECT_EQ (getGlobalSettingsFile(), file);
    EXPECT_EQ (processor.sliderMode, "velocity");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.loadFileAsString(), velocityFile);
}

TEST_F (GlobalSettings, ReadingRules)
{
    struct Case
    {
        const char* content;
        const char* mode;
        bool rewritten;
    };

    // Tags match in any case, and the last sliderMode wins. Spaces inside the element are kept,
    // and nested element text is joined ("li<b>ne</b>ar" reads "linear"). A right root without
    // sliderMode keeps the default without touching the file, while a wrong root, non-XML or an
    // empty file is replaced.
    const Case cases[] = {
        { "<QUILLFENLABS><SLIDERMODE>linear</SLIDERMODE></QUILLFENLABS>", "linear", false },
        { "<QuillfenLabs><sliderMode>linear</sliderMode><other/><slidermode>second</slidermode></QuillfenLabs>", "second", false },
        { "<QuillfenLabs><sliderMode>  linear  </sliderMode></QuillfenLabs>", "  linear  ", false },
        { "<QuillfenLabs><sliderMode>li<b>ne</b>ar</sliderMode></QuillfenLabs>", "linear", false },
        { "<QuillfenLabs><sliderMode></sliderMode></QuillfenLabs>", "", false },
        { "<QuillfenLabs><mode>linear</mode></QuillfenLabs>", "velocity", false },
        { "<Other><sliderMode>linear</sliderMode></Other>", "velocity", true },
        { "not xml", "velocity", true },
        { "", "velocity", true },
    };

    for (const auto& c : cases)
    {
        writeFile (c.content);
        CorlathAudioProcessor processor;

        EXPECT_EQ (processor.sliderMode, c.mode) << c.content;
        // A file that was read but had no sliderMode must still hold its own bytes afterwards, so
        // this compares the whole text either way.
        EXPECT_EQ (file.loadFileAsString(), c.rewritten ? juce::String (velocityFile) : juce::String (c.content)) << c.content;
    }
}

TEST_F (GlobalSettings, EmptyModeIsWrittenAsAnEmptyElement)
{
    saveGlobalSettings ("");
    EXPECT_TRUE (file.loadFileAsString().contains ("  <sliderMode></sliderMode>\r\n"));

    // "<" and "&" surviving the round trip shows that the writer escapes them and the reader
    // unescapes them.
    saveGlobalSettings ("a<b&c");
    juce::String mode = "velocity";
    loadGlobalSettings (mode);
    EXPECT_EQ (mode, "a<b&c");
}

TEST_F (GlobalSettings, ANewChoiceReachesOnlyNewInstances)
{
    // Constructed before the save, so it keeps the value it read at construction; the settings are
    // read only when an instance is made.
    CorlathAudioProcessor existing;

    CorlathAudioProcessor editorOwner;
    editorOwner.sliderMode = "linear";
    editorOwner.saveGlobalSettings();

    CorlathAudioProcessor later;
    EXPECT_EQ (later.sliderMode, "linear");
    EXPECT_EQ (existing.sliderMode, "velocity");
}

TEST_F (GlobalSettings, UnwritablePlacesAreSilent)
{
    // A read-only file with garbage stays as it is.
    writeFile ("garbage");
    // Read-only, so the constructor's attempt to replace the garbage fails. It must neither throw
    // nor change the file.
    file.setReadOnly (true);
    {
        CorlathAudioProcessor processor;
        EXPECT_EQ (processor.sliderMode, "velocity");
    }
    EXPECT_EQ (file.loadFileAsString(), "garbage");
    // Cleared so that `deleteFile` below can remove it.
    file.setReadOnly (false);

    // The settings file's place is a folder.
    file.deleteFile();
    file.createDirectory();
    {
        CorlathAudioProcessor processor;
        EXPECT_EQ (processor.sliderMode, "velocity");
    }
    EXPECT_TRUE (file.isDirectory());

    // The application-data folder cannot be made: HOME is a file.
    auto blocker = home.getChildFile ("not-a-folder");
    blocker.replaceWithText ("x");
    // Changes HOME for the whole process, so the settings path now lies under a regular file and
    // its folders can't be created.
    setenv ("HOME", blocker.getFullPathName().toRawUTF8(), 1);
    {
        CorlathAudioProcessor processor;
        EXPECT_EQ (processor.sliderMode, "velocity");
    }
    EXPECT_TRUE (blocker.existsAsFile());
}
