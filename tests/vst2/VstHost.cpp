#include "VstHost.h"

#include "AllocationCounter.h"

#include <dlfcn.h>   // Windows: tests/vst2/win/dlfcn.h

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vst2host
{

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
bool isIOChangedOpcode (int opcode)
{
    return opcode == hostOpcodeIOChanged || opcode == audioMasterIOChanged;
}

bool isUpdateDisplayOpcode (int opcode)
{
    return opcode == hostOpcodeUpdateDisplay || opcode == audioMasterUpdateDisplay;
}
#pragma GCC diagnostic pop

// On Windows the plug-in's message thread is the host's own (the thread that
// called VSTPluginMain): what the plug-in posts to itself (the latency
// notice, parameter changes from the editor) runs only while this thread
// dispatches its messages, as a host's GUI loop does. Looking at what has
// arrived dispatches what is waiting first.
static void dispatchHostMessages()
{
#if defined (_WIN32)
    MSG message;

    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
#endif
}

//==============================================================================
PluginModule& PluginModule::get()
{
    static PluginModule module;
    return module;
}

PluginModule::PluginModule()
{
    // The build passes the path of the binary it made; the environment may
    // point elsewhere (a copy installed by hand, another build tree).
    if (const char* fromEnv = std::getenv ("VANTREEL_VST2_PLUGIN"); fromEnv != nullptr && *fromEnv != 0)
        modulePath = fromEnv;
#ifdef VANTREEL_VST2_PLUGIN_PATH
    else
        modulePath = VANTREEL_VST2_PLUGIN_PATH;
#endif

    if (modulePath.empty())
    {
        loadError = "no plug-in path given (set VANTREEL_VST2_PLUGIN)";
        return;
    }

    // RTLD_LOCAL: the plug-in's own symbols must not leak into the host, as
    // in any DAW that loads several plug-ins.
    handle = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* message = dlerror();
        loadError = message != nullptr ? message : "dlopen failed";
        return;
    }

    entry = reinterpret_cast<Entry> (dlsym (handle, "VSTPluginMain"));

    if (entry == nullptr)
        loadError = "VSTPluginMain not exported by " + modulePath;
}

void* PluginModule::symbol (const char* name) const
{
    return handle != nullptr ? dlsym (handle, name) : nullptr;
}

//==============================================================================
HostedPlugin::HostedPlugin()
{
    auto& module = PluginModule::get();

    if (! module.isLoaded())
        return;

    fx = module.vstPluginMain() (&HostedPlugin::hostCallback);

    if (fx == nullptr)
        return;

    // AEffect::user belongs to the host: it leads the callback back here.
    fx->user = this;
    dispatch (effOpen);
}

HostedPlugin::~HostedPlugin()
{
    if (fx == nullptr)
        return;

    if (processing)
        suspend();

    dispatch (effClose);
}

std::intptr_t HostedPlugin::dispatch (int opcode, int index, std::intptr_t value, void* ptr, float opt)
{
    return fx->dispatcher (fx, opcode, index, value, ptr, opt);
}

FieldRead HostedPlugin::readField (int opcode, int index, std::size_t fieldSize)
{
    // The field sits at the start of a larger buffer; everything after it must
    // come back as it was handed over.
    std::vector<unsigned char> buffer (fieldSize + 64, guardByte);

    FieldRead read;
    read.result = dispatch (opcode, index, 0, buffer.data(), 0.0f);

    read.untouched = std::all_of (buffer.begin(), buffer.end(),
                                  [] (unsigned char b) { return b == guardByte; });
    read.guardIntact = std::all_of (buffer.begin() + (std::ptrdiff_t) fieldSize, buffer.end(),
                                    [] (unsigned char b) { return b == guardByte; });

    auto nul = std::find (buffer.begin(), buffer.begin() + (std::ptrdiff_t) fieldSize, 0);
    read.terminated = nul != buffer.begin() + (std::ptrdiff_t) fieldSize;

    if (read.terminated)
        read.text.assign (buffer.begin(), nul);

    return read;
}

void HostedPlugin::resume (double sampleRate, int blockSize)
{
    if (processing)
        suspend();

    hostSampleRate = sampleRate;
    hostBlockSize = blockSize;
    dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (effSetBlockSize, 0, blockSize);
    dispatch (effMainsChanged, 0, 1);
    processing = true;
}

void HostedPlugin::suspend()
{
    dispatch (effMainsChanged, 0, 0);
    processing = false;
}

void HostedPlugin::process (const float* inL, const float* inR, float* outL, float* outR, int numFrames)
{
    float* inputs[2] = { const_cast<float*> (inL), const_cast<float*> (inR) };
    float* outputs[2] = { outL, outR };
    fx->processReplacing (fx, inputs, outputs, numFrames);
}

float HostedPlugin::getParameter (int index)
{
    return fx->getParameter (fx, index);
}

void HostedPlugin::setParameter (int index, float value)
{
    fx->setParameter (fx, index, value);
}

std::vector<float> HostedPlugin::allParameters()
{
    std::vector<float> values;

    for (int i = 0; i < fx->numParams; ++i)
        values.push_back (getParameter (i));

    return values;
}

std::vector<std::uint8_t> HostedPlugin::getChunk (bool programChunk)
{
    void* data = nullptr;
    const auto size = dispatch (effGetChunk, programChunk ? 1 : 0, 0, &data, 0.0f);

    if (data == nullptr || size <= 0)
        return {};

    // The plug-in owns the memory only until its next chunk call: copy now.
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    return std::vector<std::uint8_t> (bytes, bytes + size);
}

void HostedPlugin::setChunk (const std::vector<std::uint8_t>& data, bool programChunk)
{
    // Hosts hand over their own copy, which the plug-in must not keep.
    std::vector<std::uint8_t> copy (data);
    dispatch (effSetChunk, programChunk ? 1 : 0, (std::intptr_t) copy.size(),
              copy.empty() ? nullptr : copy.data(), 0.0f);
}

std::vector<HostRequest> HostedPlugin::requests() const
{
    dispatchHostMessages();
    std::lock_guard<std::mutex> lock (requestLock);
    return log;
}

void HostedPlugin::clearRequests()
{
    std::lock_guard<std::mutex> lock (requestLock);
    log.clear();
}

int HostedPlugin::countRequests (bool (*matches) (int)) const
{
    dispatchHostMessages();
    std::lock_guard<std::mutex> lock (requestLock);
    return (int) std::count_if (log.begin(), log.end(),
                                [matches] (const HostRequest& r) { return matches (r.opcode); });
}

//==============================================================================
VstIntPtr HostedPlugin::hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value,
                                      void* ptr, float opt)
{
    // What the host does here is not the plug-in's doing.
    allocations::ScopedPause notThePlugin;

    // The entry asks for the host's version before any AEffect exists.
    if (effect == nullptr || effect->user == nullptr)
        return opcode == audioMasterVersion ? kVstVersion : 0;

    return static_cast<HostedPlugin*> (effect->user)->answer (opcode, index, value, ptr, opt);
}

std::intptr_t HostedPlugin::answer (int opcode, int index, std::intptr_t value, void* ptr, float opt)
{
    {
        // Requests may come from the audio thread and from the plug-in's own
        // message thread.
        std::lock_guard<std::mutex> lock (requestLock);
        log.push_back ({ opcode, index, value, opt });
    }

    switch (opcode)
    {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterGetSampleRate:
            return (std::intptr_t) hostSampleRate;
        case audioMasterGetBlockSize:
            return hostBlockSize;
        case audioMasterGetCurrentProcessLevel:
            return kVstProcessLevelRealtime;
        case audioMasterGetVendorString:
            if (ptr != nullptr)
                std::strcpy (static_cast<char*> (ptr), "Vantreel test host");
            return 1;
        case audioMasterGetProductString:
            if (ptr != nullptr)
                std::strcpy (static_cast<char*> (ptr), "vst2-host-tests");
            return 1;
        case audioMasterGetVendorVersion:
            return 1;
        case audioMasterAutomate:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            return 0;
        default:
            break;
    }

    if (isIOChangedOpcode (opcode) || isUpdateDisplayOpcode (opcode))
        return 1;

    // No transport (GetTime answers null), no host canDo, nothing else.
    return 0;
}

} // namespace vst2host
