// The mono plug-in binary as a host sees it: identity, one pin each way,
// latency-aligned bypass, and state chunks shared with the stereo plug-in
// loaded into the same process.

#include "HostFixture.h"

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vst2host;

namespace
{
// Deterministic test signal in -1..1.
struct Noise
{
    // A fixed seed, so every run produces the same signal.
    std::uint32_t state = 987654321u;

    float next()
    {
        // A 32-bit linear congruential step; unsigned arithmetic wraps modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 16777215, divided by 2^23 give 0 up to just under 2. Subtracting 1
        // maps that to the range -1 up to 1 - 2^-23.
        return (float) ((double) (state >> 8) / 8388608.0 - 1.0);
    }
};

// The stereo plug-in, opened next to the mono one as a DAW with a stereo and
// a mono track would. Only what the chunk tests need.
class StereoPlugin
{
public:
    StereoPlugin()
    {
        // Because the handle is static, the library is opened once per process and never closed,
        // and each StereoPlugin makes its own effect from it. RTLD_LOCAL keeps the library's
        // symbols out of the global namespace, so they do not mix with the mono plug-in's.
        static void* const handle = dlopen (VANTREEL_VST2_STEREO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);

        // On failure fx stays null. The tests check effect() before going on, because dispatch and
        // the other calls use fx without checking it.
        if (handle == nullptr)
            return;

        if (auto entry = reinterpret_cast<PluginModule::Entry> (dlsym (handle, "VSTPluginMain")))
            fx = entry (&hostCallback);

        // effOpen is sent only when the entry point returned an effect, and the destructor sends
        // effClose only in that case too.
        if (fx != nullptr)
            dispatch (effOpen);
    }

    ~StereoPlugin()
    {
        if (fx != nullptr)
            dispatch (effClose);
    }

    StereoPlugin (const StereoPlugin&) = delete;
    StereoPlugin& operator= (const StereoPlugin&) = delete;

    AEffect* effect() const { return fx; }

    std::intptr_t dispatch (int opcode, int index = 0, std::intptr_t value = 0, void* ptr = nullptr)
    {
        return fx->dispatcher (fx, opcode, index, value, ptr, 0.0f);
    }

    void setParameter (int index, float value) { fx->setParameter (fx, index, value); }
    float getParameter (int index) { return fx->getParameter (fx, index); }

    // Copies the plug-in's chunk bytes into a vector the test owns. A null pointer or a size that
    // is not positive gives an empty vector.
    std::vector<std::uint8_t> getChunk()
    {
        void* data = nullptr;
        const auto size = dispatch (effGetChunk, 0, 0, &data);
        const auto* bytes = static_cast<const std::uint8_t*> (data);
        return data != nullptr && size > 0 ? std::vector<std::uint8_t> (bytes, bytes + size)
                                           : std::vector<std::uint8_t>();
    }

    // Taken by value, so the plug-in gets a writable pointer that stays valid for the whole call.
    void setChunk (std::vector<std::uint8_t> data)
    {
        dispatch (effSetChunk, 0, (std::intptr_t) data.size(), data.data());
    }

private:
    // Answers the host version query and nothing else; every other opcode gets 0.
    static VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
    {
        return opcode == audioMasterVersion ? kVstVersion : 0;
    }

    AEffect* fx = nullptr;
};

// The host calls both plug-ins make to edit and read programs.
template <typename Plugin>
void editEveryProgram (Plugin& plugin, int seed)
{
    // For each program, sets six parameters and a name. Each value is ((program·7 + index·3 +
    // seed) mod 23) / 22, which lies between 0 and 1; for example, program 0, index 3 and seed 1
    // give 10/22.
    for (int program = 0; program < numPrograms; ++program)
    {
        plugin.dispatch (effSetProgram, 0, program);

        for (int index : { 0, 3, 8, 11, 12, 15 })
            plugin.setParameter (index, (float) ((program * 7 + index * 3 + seed) % 23) / 22.0f);

        std::string name = "Edit " + std::to_string (seed) + "/" + std::to_string (program);
        plugin.dispatch (effSetProgramName, 0, 0, name.data());
    }

    // Ends on program 5, so a restored chunk can be checked for its current program.
    plugin.dispatch (effSetProgram, 0, 5);
}

struct ProgramState
{
    std::string name;
    std::vector<float> values;

    // Requires exact equality of the name and of every value, so a float that changes by a single
    // bit through a save and restore fails.
    bool operator== (const ProgramState& other) const { return name == other.name && values == other.values; }
};

template <typename Plugin>
std::vector<ProgramState> readEveryProgram (Plugin& plugin)
{
    // Remembers the current program, because reading walks through all of them, and selects it
    // again at the end.
    const auto current = plugin.dispatch (effGetProgram);
    std::vector<ProgramState> programs;

    for (int program = 0; program < numPrograms; ++program)
    {
        plugin.dispatch (effSetProgram, 0, program);
        // One byte longer than the field and zero-filled, so the name stays terminated even if the
        // plug-in fills the whole field.
        char name[programNameField + 1] = {};
        plugin.dispatch (effGetProgramName, 0, 0, name);

        ProgramState state { name, {} };
        // Records the first 18 parameter values of each program.
        for (int index = 0; index < 18; ++index)
            state.values.push_back (plugin.getParameter (index));
        programs.push_back (state);
    }

    plugin.dispatch (effSetProgram, 0, current);
    return programs;
}
} // namespace

using MonoHost = HostTest;

TEST_F (MonoHost, Identity)
{
    const AEffect& fx = *plugin->effect();

    EXPECT_EQ (fx.uniqueID, fourCC ("Qf95"));
    EXPECT_EQ (fx.numInputs, 1);
    EXPECT_EQ (fx.numOutputs, 1);
    EXPECT_EQ (fx.version, 0x20001);
    EXPECT_EQ (fx.numParams, numParams);
    EXPECT_EQ (fx.numPrograms, numPrograms);
    EXPECT_TRUE (fx.flags & effFlagsProgramChunks);
    // Whether an editor is advertised depends on the build, as given by
    // VANTREEL_MONO_EXPECT_EDITOR.
    EXPECT_EQ ((fx.flags & effFlagsHasEditor) != 0, VANTREEL_MONO_EXPECT_EDITOR != 0);

    for (auto opcode : { effGetEffectName, effGetProductString })
    {
        // readField returns the text and also whether the guard bytes after the 64-byte field
        // survived.
        const auto read = plugin->readField (opcode, 0, stringField64);
        EXPECT_EQ (read.text, "Vantreel Mono");
        EXPECT_TRUE (read.guardIntact);
    }

    EXPECT_EQ (plugin->readField (effGetVendorString, 0, stringField64).text, "Quillfen Labs");
    EXPECT_EQ (plugin->dispatch (effGetVendorVersion), 0x20001);
}

TEST_F (MonoHost, OnePinEachWayNamedOne)
{
    for (auto opcode : { effGetInputProperties, effGetOutputProperties })
    {
        for (int pin = 0; pin < 3; ++pin)
        {
            // 32 guard bytes after the struct catch a plug-in that writes beyond it.
            std::vector<unsigned char> buffer (sizeof (VstPinProperties) + 32, guardByte);
            const auto result = plugin->dispatch (opcode, pin, 0, buffer.data());

            for (std::size_t i = sizeof (VstPinProperties); i < buffer.size(); ++i)
                ASSERT_EQ (buffer[i], guardByte) << "opcode " << opcode << " pin " << pin << " wrote past the struct";

            if (pin == 0)
            {
                VstPinProperties props;
                std::memcpy (&props, buffer.data(), sizeof (props));
                EXPECT_EQ (result, 1) << "opcode " << opcode;
                // Each label must be terminated within its array before it is read as a string.
                ASSERT_NE (std::memchr (props.label, 0, sizeof (props.label)), nullptr);
                ASSERT_NE (std::memchr (props.shortLabel, 0, sizeof (props.shortLabel)), nullptr);
                EXPECT_EQ (std::string (props.label), "1");
                EXPECT_EQ (std::string (props.shortLabel), "1");

                // The processor's stereo-pair answer is the same in both builds.
                EXPECT_TRUE (props.flags & pinIsStereoFlag) << "opcode " << opcode;
            }
            else
            {
                // Pins 1 and 2 do not exist and must be refused with 0.
                EXPECT_EQ (result, 0) << "opcode " << opcode << " pin " << pin;
            }
        }
    }
}

TEST_F (MonoHost, OnlyMonoInAndOutIsAccepted)
{
    // Arrangements with room for their trailing speaker entries.
    auto arrangement = [] (int type, int channels)
    {
        std::vector<unsigned char> storage (sizeof (VstSpeakerArrangement) + 8 * sizeof (VstSpeakerProperties), 0);
        auto* a = reinterpret_cast<VstSpeakerArrangement*> (storage.data());
        a->type = type;
        a->numChannels = channels;
        for (int i = 0; i < channels; ++i)
            a->speakers[i].type = channels == 1 ? kSpeakerM : (i == 0 ? kSpeakerL : kSpeakerR);
        return storage;
    };

    auto monoIn = arrangement (kSpeakerArrMono, 1), monoOut = arrangement (kSpeakerArrMono, 1);
    auto stereoIn = arrangement (kSpeakerArrStereo, 2), stereoOut = arrangement (kSpeakerArrStereo, 2);
    // As VST2 expects, the input arrangement goes in the value argument as an integer and the
    // output arrangement in the pointer argument.
    auto request = [this] (std::vector<unsigned char>& in, std::vector<unsigned char>& out)
    {
        return plugin->dispatch (effSetSpeakerArrangement, 0, (std::intptr_t) in.data(), out.data());
    };

    EXPECT_EQ (request (stereoIn, stereoOut), 0);
    EXPECT_EQ (request (monoIn, stereoOut), 0);
    EXPECT_EQ (request (stereoIn, monoOut), 0);
    // Only mono in with mono out is accepted, and the refused requests still leave one pin each
    // way.
    EXPECT_EQ (request (monoIn, monoOut), 1);

    EXPECT_EQ (plugin->effect()->numInputs, 1);
    EXPECT_EQ (plugin->effect()->numOutputs, 1);
}

// With Bypass on, the output is the input delayed by exactly the reported
// latency, whatever the block sizes: a host that compensates the latency
// hears the track unchanged.
TEST_F (MonoHost, BypassOutputIsTheInputDelayedByTheLatency)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        // Parameter 14 is set to 1 to turn Bypass on before the plug-in is resumed at each rate.
        plugin->setParameter (14, 1.0f);
        plugin->resume (rate, 1024);

        const int latency = plugin->effect()->initialDelay;
        // The reported latency is 184 frames below 88.2 kHz and 8 frames from there up.
        ASSERT_EQ (latency, rate < 88200.0 ? 184 : 8);

        Noise noise;
        // The output starts filled with 7.0, so any frame the plug-in never writes fails the
        // comparison.
        std::vector<float> in (5000), out (in.size(), 7.0f);
        for (auto& x : in)
            x = noise.next();

        // The second pair of buffers is not the plug-in's: it must stay as it is.
        std::vector<float> spareIn (1024, 0.5f), spareOut (1024, 3.0f);
        // The eight sizes are used in turn and the last block is cut to what remains, so the delay
        // must hold across every change of block size.
        const int blockSizes[] = { 1, 7, 64, 333, 1024, 2, 511, 1000 };
        std::size_t pos = 0, which = 0;

        while (pos < in.size())
        {
            const auto n = std::min ((std::size_t) blockSizes[which++ % 8], in.size() - pos);
            // The plug-in is also passed a second input and output pointer, as a stereo host
            // would, and spareOut must come back still filled with 3.0.
            plugin->process (in.data() + pos, spareIn.data(), out.data() + pos, spareOut.data(), (int) n);
            pos += n;
        }

        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ (out[i], i < (std::size_t) latency ? 0.0f : in[i - (std::size_t) latency]) << rate << " Hz, frame " << i;

        for (float x : spareOut)
            ASSERT_EQ (x, 3.0f) << "the plug-in wrote a second output";

        // Suspended so that the next rate can resume it.
        plugin->suspend();
    }
}

TEST_F (MonoHost, CompressesLikeTheStereoPluginWithTheSameSignalOnBothSides)
{
    // Identical channels have no side signal, so the stereo key equals the
    // mono key and both plug-ins must give the same samples.
    StereoPlugin stereo;
    ASSERT_NE (stereo.effect(), nullptr) << VANTREEL_VST2_STEREO_PLUGIN_PATH;

    for (auto* fx : { plugin->effect(), stereo.effect() })
    {
        // Both plug-ins get program 10, 48 kHz and 256-frame blocks, and are then turned on with
        // effMainsChanged.
        fx->dispatcher (fx, effSetProgram, 0, 10, nullptr, 0.0f);
        fx->dispatcher (fx, effSetSampleRate, 0, 0, nullptr, 48000.0f);
        fx->dispatcher (fx, effSetBlockSize, 0, 256, nullptr, 0.0f);
        fx->dispatcher (fx, effMainsChanged, 0, 1, nullptr, 0.0f);
    }

    Noise noise;
    std::vector<float> in (4096), monoOut (in.size()), stereoL (in.size()), stereoR (in.size());
    for (auto& x : in)
        x = 0.8f * noise.next();

    for (std::size_t pos = 0; pos < in.size(); pos += 256)
    {
        std::vector<float> spare (256);
        // The mono plug-in is given one spare buffer as both its second input and its second
        // output.
        plugin->process (in.data() + pos, spare.data(), monoOut.data() + pos, spare.data(), 256);

        // The stereo plug-in gets the same samples on both input channels.
        float* inputs[2] = { in.data() + pos, in.data() + pos };
        float* outputs[2] = { stereoL.data() + pos, stereoR.data() + pos };
        stereo.effect()->processReplacing (stereo.effect(), inputs, outputs, 256);
    }

    stereo.dispatch (effMainsChanged, 0, 0);
    EXPECT_EQ (monoOut, stereoL);
    // A silent output would match trivially, so the output must also be nonzero.
    EXPECT_NE (monoOut, std::vector<float> (monoOut.size(), 0.0f));
}

TEST_F (MonoHost, StereoChunkRestoresEveryProgramInTheMonoPlugin)
{
    StereoPlugin stereo;
    ASSERT_NE (stereo.effect(), nullptr) << VANTREEL_VST2_STEREO_PLUGIN_PATH;

    // Seed 1 edits every program in the stereo plug-in and leaves program 5 current, before its
    // chunk and program contents are taken.
    editEveryProgram (stereo, 1);
    const auto saved = stereo.getChunk();
    const auto programs = readEveryProgram (stereo);

    plugin->setChunk (saved);

    EXPECT_EQ (plugin->dispatch (effGetProgram), 5);
    EXPECT_TRUE (readEveryProgram (*plugin) == programs);
    // Saving again from the mono plug-in must give a chunk that sameChunk judges equal to the
    // loaded one.
    EXPECT_TRUE (sameChunk (plugin->getChunk(), saved));
}

TEST_F (MonoHost, MonoChunkRestoresEveryProgramInTheStereoPlugin)
{
    StereoPlugin stereo;
    ASSERT_NE (stereo.effect(), nullptr) << VANTREEL_VST2_STEREO_PLUGIN_PATH;

    // The mirror case: seed 2 edits the mono plug-in, and its chunk is loaded into the stereo one.
    editEveryProgram (*plugin, 2);
    const auto saved = plugin->getChunk();
    const auto programs = readEveryProgram (*plugin);

    stereo.setChunk (saved);

    EXPECT_EQ (stereo.dispatch (effGetProgram), 5);
    EXPECT_TRUE (readEveryProgram (stereo) == programs);
    EXPECT_TRUE (sameChunk (stereo.getChunk(), saved));
}
