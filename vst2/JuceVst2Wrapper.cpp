// JUCE's VST 2.4 wrapper, built into each plug-in with
// that plug-in's identity (the JucePlugin_* definitions of its target).
//
// The entry points are ours (Vst2Entry.cpp): JUCE's VSTPluginMain is renamed
// on the command line, and its "main" alias is made weak here so that the
// plug-in's own strong "main" wins at link time.
#pragma weak main_plugin

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>

#include "JuceWrapperAccess.h"

#include <memory>
#include <mutex>

// JUCE keeps what the entry layer needs private. Naming a private member in an
// explicit instantiation is allowed, which reaches it without patching JUCE:
// each Tag's get() returns the member pointer the instantiation below names.
namespace
{
    template <typename Tag, typename Tag::Type member>
    struct MemberOfWrapper
    {
        friend typename Tag::Type get (Tag) { return member; }
    };

    struct ProcessorMember       { using Type = std::unique_ptr<juce::AudioProcessor> JuceVSTWrapper::*; friend Type get (ProcessorMember); };
    struct IsProcessingMember    { using Type = bool JuceVSTWrapper::*; friend Type get (IsProcessingMember); };
    struct FirstCallbackMember   { using Type = bool JuceVSTWrapper::*; friend Type get (FirstCallbackMember); };
    struct BlockSizeMember       { using Type = juce::int32 JuceVSTWrapper::*; friend Type get (BlockSizeMember); };
}

template struct MemberOfWrapper<ProcessorMember, &JuceVSTWrapper::processor>;
template struct MemberOfWrapper<IsProcessingMember, &JuceVSTWrapper::isProcessing>;
template struct MemberOfWrapper<FirstCallbackMember, &JuceVSTWrapper::firstProcessCallback>;
template struct MemberOfWrapper<BlockSizeMember, &JuceVSTWrapper::blockSize>;

namespace vantreel::vst2
{
namespace
{
    JuceVSTWrapper& wrapperOf (void* effectObject) noexcept   { return *static_cast<JuceVSTWrapper*> (effectObject); }
}

juce::AudioProcessor* wrappedProcessor (void* effectObject) noexcept
{
    return effectObject != nullptr ? (wrapperOf (effectObject).*get (ProcessorMember {})).get() : nullptr;
}

bool isProcessing (void* effectObject) noexcept
{
    return wrapperOf (effectObject).*get (IsProcessingMember {});
}

bool takesBlocks (void* effectObject) noexcept
{
    auto& wrapper = wrapperOf (effectObject);
    return wrapper.*get (IsProcessingMember {}) || wrapper.*get (FirstCallbackMember {});
}

int hostBlockSize (void* effectObject) noexcept
{
    return (int) (wrapperOf (effectObject).*get (BlockSizeMember {}));
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
    // While the object lives, JUCE counts its loop as driven by the host. Made
    // with the first hold and deleted with the last; a pointer, not a static
    // object, whose destructor would start JUCE's thread again as the statics
    // go at the end of a process that left instances open.
    std::mutex juceLoopLock;
    int juceLoopHolds = 0;
    juce::SharedResourcePointer<juce::HostDrivenEventLoop>* juceLoopStopped = nullptr;
}
#endif

void holdJuceMessageThread()
{
   #if JUCE_LINUX || JUCE_BSD
    const std::lock_guard<std::mutex> guard (juceLoopLock);

    if (juceLoopHolds++ == 0)
        juceLoopStopped = new juce::SharedResourcePointer<juce::HostDrivenEventLoop>();
   #endif
}

void releaseJuceMessageThread()
{
   #if JUCE_LINUX || JUCE_BSD
    const std::lock_guard<std::mutex> guard (juceLoopLock);

    if (--juceLoopHolds == 0)
    {
        delete juceLoopStopped;
        juceLoopStopped = nullptr;
    }
   #endif
}

} // namespace vantreel::vst2
