// What a host learns about the plug-in before it processes anything.

#include "HostFixture.h"

#include <cstring>
#include <string>
#include <vector>

using namespace vst2host;

namespace
{
// Answers 0 to every host request, so any version query the plug-in makes of this host gets 0.
VstIntPtr answerZero (AEffect*, int, int, VstIntPtr, void*, float)
{
    return 0;
}
} // namespace

// The expected exports differ by platform, chosen at compile time below.
TEST (Vst2Entry, ExportedAsVSTPluginMainAndMain)
{
    auto& module = PluginModule::get();
    ASSERT_TRUE (module.isLoaded()) << module.path() << ": " << module.error();

    EXPECT_NE (module.symbol ("VSTPluginMain"), nullptr);

#if defined (_WIN64)
    // 64-bit Windows: VSTPluginMain only (hosts there never look for "main").
    EXPECT_EQ (module.symbol ("main"), nullptr);
#elif defined (_WIN32)
    // 32-bit Windows: "main" is a second name of the same function.
    EXPECT_EQ (module.symbol ("main"), module.symbol ("VSTPluginMain"));
#else
    // Linux: "main" too, for older hosts.
    EXPECT_NE (module.symbol ("main"), nullptr);
#endif
}

TEST (Vst2Entry, HostAnsweringVersionZeroGetsNoPlugin)
{
    auto& module = PluginModule::get();
    ASSERT_TRUE (module.isLoaded()) << module.path() << ": " << module.error();

    // Calls the entry point directly with the zero-answering callback; the test expects no effect
    // back.
    EXPECT_EQ (module.vstPluginMain() (&answerZero), nullptr);
}

using Vst2Identity = HostTest;

TEST_F (Vst2Identity, EffectStructure)
{
    const AEffect& fx = *plugin->effect();

    EXPECT_EQ (fx.magic, kEffectMagic);
    EXPECT_EQ (fx.uniqueID, fourCC ("Qf99"));
    EXPECT_EQ (fx.version, 0x20001);
    EXPECT_EQ (fx.numInputs, 2);
    EXPECT_EQ (fx.numOutputs, 2);
    EXPECT_EQ (fx.numParams, numParams);
    EXPECT_EQ (fx.numPrograms, numPrograms);
    // Other tests see 184 at 44100 Hz and 8 at 96000 Hz once processing is on; before that the
    // delay must be 0.
    EXPECT_EQ (fx.initialDelay, 0) << "no latency before processing is switched on";
    EXPECT_NE (fx.processReplacing, nullptr);
    EXPECT_NE (fx.getParameter, nullptr);
    EXPECT_NE (fx.setParameter, nullptr);
}

TEST_F (Vst2Identity, Flags)
{
    const auto flags = plugin->effect()->flags;

    EXPECT_TRUE (flags & effFlagsCanReplacing);
    EXPECT_TRUE (flags & effFlagsProgramChunks);
    EXPECT_FALSE (flags & effFlagsCanDoubleReplacing);
    EXPECT_FALSE (flags & effFlagsIsSynth);
    // Tied to a build macro, so one test serves both the binary with an editor and the one
    // without.
    EXPECT_EQ ((flags & effFlagsHasEditor) != 0, VANTREEL_VST2_EXPECT_EDITOR != 0);

    // Output goes on for up to 184 samples after the input stops.
    EXPECT_FALSE (flags & effFlagsNoSoundInStop);
}

TEST_F (Vst2Identity, NamesVendorAndVersions)
{
    for (auto opcode : { effGetEffectName, effGetProductString })
    {
        // Each read asks for a 64-byte field and expects result 1, the exact text, and guardIntact
        // true.
        const auto read = plugin->readField (opcode, 0, stringField64);
        EXPECT_EQ (read.result, 1);
        EXPECT_EQ (read.text, "Vantreel");
        EXPECT_TRUE (read.guardIntact);
    }

    const auto vendor = plugin->readField (effGetVendorString, 0, stringField64);
    EXPECT_EQ (vendor.result, 1);
    EXPECT_EQ (vendor.text, "Quillfen Labs");
    EXPECT_TRUE (vendor.guardIntact);

    // The vendor version must equal the version field in the effect structure.
    EXPECT_EQ (plugin->dispatch (effGetVendorVersion), 0x20001);
    EXPECT_EQ (plugin->dispatch (effGetVstVersion), kVstVersion);
    EXPECT_EQ (plugin->dispatch (effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ (plugin->dispatch (effOpcodeGetTailSize), 0);
}

TEST_F (Vst2Identity, CanDoAnswers)
{
    struct Case
    {
        const char* what;
        std::intptr_t answer;
    };

    // VST 2 canDo answers: 1 means yes, -1 means no, 0 means it does not know.
    const Case cases[] = {
        { "receiveVstTimeInfo", 1 },
        { "conformsToWindowRules", 1 },
        { "receiveVstEvents", -1 },
        { "receiveVstMidiEvent", -1 },
        { "receiveVstMidiEvents", -1 },
        { "sendVstEvents", -1 },
        { "sendVstMidiEvent", -1 },
        { "sendVstMidiEvents", -1 },
        { "openCloseAnyThread", -1 },
        { "offline", 0 },
        { "midiProgramNames", 0 },
        { "plugAsChannelInsert", 0 },
        { "somethingNoHostAsks", 0 },
        { "", 0 },
        // JUCE's wrapper on its own would say yes to these.
        { "bypass", 0 },
        { "supportsViewDpiScaling", 0 },
        { "hasCockosExtensions", 0 },
        { "MPE", 0 },
    };

    for (const auto& c : cases)
    {
        // Copied into a writable, nul-terminated buffer because dispatch takes a non-const
        // pointer; the empty string becomes a single nul byte.
        std::vector<char> text (c.what, c.what + std::strlen (c.what) + 1);
        EXPECT_EQ (plugin->dispatch (effCanDo, 0, 0, text.data()), c.answer) << '"' << c.what << '"';
    }
}

TEST_F (Vst2Identity, PinPropertiesForTwoPinsEachWay)
{
    for (auto opcode : { effGetInputProperties, effGetOutputProperties })
    {
        // Pins 0 and 1 exist each way; pin 2 checks that one past the end is refused with 0.
        for (int pin = 0; pin < 3; ++pin)
        {
            // The struct followed by guard bytes.
            std::vector<unsigned char> buffer (sizeof (VstPinProperties) + 32, guardByte);
            // The buffer is pre-filled with guardByte so writes past the struct show up.
            const auto result = plugin->dispatch (opcode, pin, 0, buffer.data());

            VstPinProperties props;
            // Copied into a real struct rather than cast, so the byte buffer's alignment does not
            // matter.
            std::memcpy (&props, buffer.data(), sizeof (props));

            // ASSERT stops at the first overwritten guard byte, naming the opcode and pin.
            for (std::size_t i = sizeof (VstPinProperties); i < buffer.size(); ++i)
                ASSERT_EQ (buffer[i], guardByte) << "opcode " << opcode << " pin " << pin << " wrote past the struct";

            if (pin < 2)
            {
                const std::string channelName = pin == 0 ? "1" : "2";
                EXPECT_EQ (result, 1) << "opcode " << opcode << " pin " << pin;
                // A nul must lie inside each field before it is read as a C string, or std::string
                // would read past it.
                ASSERT_NE (std::memchr (props.label, 0, sizeof (props.label)), nullptr);
                ASSERT_NE (std::memchr (props.shortLabel, 0, sizeof (props.shortLabel)), nullptr);
                EXPECT_EQ (std::string (props.label), channelName);
                EXPECT_EQ (std::string (props.shortLabel), channelName);

                // The processor calls every channel part of a stereo pair.
                EXPECT_TRUE (props.flags & pinIsStereoFlag) << "opcode " << opcode << " pin " << pin;
            }
            else
            {
                EXPECT_EQ (result, 0) << "opcode " << opcode << " pin " << pin;
            }
        }
    }
}

namespace
{
// A speaker arrangement of n channels, in a buffer large enough for its
// trailing speaker array.
struct Arrangement
{
    // Room for 8 speaker entries, all zeroed; one channel gets kSpeakerM, otherwise speaker 0 is L
    // and every later one R, and entries past the channel count or past 8 stay zero.
    explicit Arrangement (int type, int channels)
        : storage (sizeof (VstSpeakerArrangement) + 8 * sizeof (VstSpeakerProperties), 0)
    {
        auto* a = get();
        a->type = type;
        a->numChannels = channels;

        for (int i = 0; i < channels && i < 8; ++i)
            a->speakers[i].type = channels == 1 ? kSpeakerM : (i == 0 ? kSpeakerL : kSpeakerR);
    }

    // Views the byte storage as the arrangement header whose speakers array runs into the extra
    // room.
    VstSpeakerArrangement* get() { return reinterpret_cast<VstSpeakerArrangement*> (storage.data()); }

    std::vector<unsigned char> storage;
};
} // namespace

TEST_F (Vst2Identity, OnlyStereoInAndOutIsAccepted)
{
    Arrangement stereoIn (kSpeakerArrStereo, 2), stereoOut (kSpeakerArrStereo, 2);
    Arrangement monoIn (kSpeakerArrMono, 1), monoOut (kSpeakerArrMono, 1);

    // Mono on either side, or both, is refused with 0; only stereo in and stereo out returns 1.
    EXPECT_EQ (plugin->dispatch (effSetSpeakerArrangement, 0, (std::intptr_t) monoIn.get(), monoOut.get()), 0);
    EXPECT_EQ (plugin->dispatch (effSetSpeakerArrangement, 0, (std::intptr_t) monoIn.get(), stereoOut.get()), 0);
    EXPECT_EQ (plugin->dispatch (effSetSpeakerArrangement, 0, (std::intptr_t) stereoIn.get(), monoOut.get()), 0);
    EXPECT_EQ (plugin->dispatch (effSetSpeakerArrangement, 0, (std::intptr_t) stereoIn.get(), stereoOut.get()), 1);

    // A refused request leaves the plug-in as it was.
    EXPECT_EQ (plugin->effect()->numInputs, 2);
    // numInputs and numOutputs stay 2 after the three refused requests.
    EXPECT_EQ (plugin->effect()->numOutputs, 2);
}
