#pragma once

// A minimal VST 2.4 host for tests: loads the built plug-in binary by its
// exported entry, answers the host callback the way a plain DAW would and
// records every request the plug-in sends back.

#include <pluginterfaces/fst/fst.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vst2host
{

// Opcodes and flags that FST lists without a known number, given here with
// the values hosts use on the wire.
constexpr int hostOpcodeIOChanged = 13;
constexpr int hostOpcodeUpdateDisplay = 42;
constexpr int effOpcodeGetTailSize = 52;
constexpr int pinIsStereoFlag = 1 << 1;

// The numbers the plug-in was compiled with for the two refresh requests
// (FST gives them placeholder values); a request with either number counts.
bool isIOChangedOpcode (int opcode);
bool isUpdateDisplayOpcode (int opcode);

struct HostRequest
{
    int opcode = 0;
    int index = 0;
    std::intptr_t value = 0;
    float opt = 0.0f;
};

// A string field read through the dispatcher into a buffer whose bytes past
// the field are guard bytes.
struct FieldRead
{
    std::intptr_t result = 0;
    std::string text;        // up to the first NUL inside the field
    bool terminated = false; // a NUL lies inside the field
    bool untouched = false;  // the plug-in wrote no byte at all
    bool guardIntact = false;
};

constexpr unsigned char guardByte = 0xa5;

// The plug-in binary, opened once per process and never unloaded.
class PluginModule
{
public:
    using Entry = AEffect* (*) (audioMasterCallback);

    static PluginModule& get();

    bool isLoaded() const { return entry != nullptr; }
    const std::string& path() const { return modulePath; }
    const std::string& error() const { return loadError; }
    Entry vstPluginMain() const { return entry; }
    void* symbol (const char* name) const;

private:
    PluginModule();

    std::string modulePath, loadError;
    void* handle = nullptr;
    Entry entry = nullptr;
};

// One plug-in instance driven by the test host.
class HostedPlugin
{
public:
    HostedPlugin();
    ~HostedPlugin();

    HostedPlugin (const HostedPlugin&) = delete;
    HostedPlugin& operator= (const HostedPlugin&) = delete;

    AEffect* effect() const { return fx; }
    bool isValid() const { return fx != nullptr; }

    std::intptr_t dispatch (int opcode, int index = 0, std::intptr_t value = 0,
                            void* ptr = nullptr, float opt = 0.0f);

    FieldRead readField (int opcode, int index, std::size_t fieldSize);

    // effMainsChanged on at the given rate and block size (and off first if
    // processing is on).
    void resume (double sampleRate, int blockSize);
    void suspend();
    bool isProcessing() const { return processing; }

    void process (const float* inL, const float* inR, float* outL, float* outR, int numFrames);

    float getParameter (int index);
    void setParameter (int index, float value);
    std::vector<float> allParameters();

    std::vector<std::uint8_t> getChunk (bool programChunk = false);
    void setChunk (const std::vector<std::uint8_t>& data, bool programChunk = false);

    std::vector<HostRequest> requests() const;
    void clearRequests();
    int countRequests (bool (*matches) (int opcode)) const;

    // Host state the callback reports.
    double hostSampleRate = 44100.0;
    int hostBlockSize = 512;

private:
    // VstIntPtr, not std::intptr_t: the same width, but on 32-bit Windows a
    // different type (long, not int), and the callback's type must match.
    static VstIntPtr hostCallback (AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float opt);
    std::intptr_t answer (int opcode, int index, std::intptr_t value, void* ptr, float opt);

    AEffect* fx = nullptr;
    bool processing = false;
    mutable std::mutex requestLock;
    std::vector<HostRequest> log;
};

// Four characters packed into 32 bits, the first in the most significant byte.
constexpr std::int32_t fourCC (const char (&id)[5])
{
    return (std::int32_t) (((std::uint32_t) (unsigned char) id[0] << 24)
                           | ((std::uint32_t) (unsigned char) id[1] << 16)
                           | ((std::uint32_t) (unsigned char) id[2] << 8)
                           | (std::uint32_t) (unsigned char) id[3]);
}

} // namespace vst2host
