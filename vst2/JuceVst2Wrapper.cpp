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
// While this lives, JUCE counts its loop as driven by the host. Never deleted
// (a host may unload the module in any order); a global rather than a
// function's static, which the compiler could drop as never read.
juce::SharedResourcePointer<juce::HostDrivenEventLoop>* juceLoopStopped = nullptr;
#endif

void keepJuceMessageThreadStopped()
{
   #if JUCE_LINUX || JUCE_BSD
    if (juceLoopStopped == nullptr)
        juceLoopStopped = new juce::SharedResourcePointer<juce::HostDrivenEventLoop>();
   #endif
}

} // namespace vantreel::vst2
